/*
 * Generates, compiles and links the quad shader for a given number of texture units, and describes
 * the vertex data it reads. After a successful build, a draw makes the program current, sets the
 * target size and then points the attributes at the bound vertex buffer. Every call needs a
 * current GL context.
 */
#include "engine/platform/gl/GlProgram.h"

#include <GLES2/gl2.h>

#include <string>

#include "engine/base/Log.h"

namespace eng {

namespace {

// Positions arrive in target pixels, origin bottom-left.
const char* kVertexShader = R"(
attribute vec2 aPos;
attribute vec2 aUv;
attribute vec4 aColor;
attribute float aSlot;
uniform vec2 uScale;
varying vec2 vUv;
varying vec4 vColor;
varying float vSlot;
void main() {
    vUv = aUv;
    vColor = aColor;
    vSlot = aSlot;
    gl_Position = vec4(aPos * uScale - 1.0, 0.0, 1.0);
}
)";

// GLSL ES 1.00 allows no sampler index that varies, so the unit is picked by a chain of tests. Texture
// coordinates on a 2048 page need more than half-float precision where the hardware offers it.
std::string fragmentShader(int units) {
    std::string s =
        "#ifdef GL_FRAGMENT_PRECISION_HIGH\nprecision highp float;\n#else\nprecision mediump "
        "float;\n#endif\n";
    for (int i = 0; i < units; ++i) s += "uniform sampler2D uTex" + std::to_string(i) + ";\n";
    s += "varying vec2 vUv;\nvarying vec4 vColor;\nvarying float vSlot;\nvoid main() {\n    vec4 c;\n";
    // Two units give "if (vSlot < 0.5)" for uTex0 and a plain else for uTex1. The last unit has no
    // test, so c is always assigned, and the half-way limits absorb small interpolation errors in
    // vSlot.
    for (int i = 0; i < units; ++i) {
        std::string sample = "c = texture2D(uTex" + std::to_string(i) + ", vUv);\n";
        if (i + 1 == units)
            s += (i ? "    else " : "    ") + sample;
        else
            s += std::string(i ? "    else " : "    ") + "if (vSlot < " + std::to_string(i) + ".5) " + sample;
    }
    // Textures and vertex colours are both premultiplied.
    s += "    gl_FragColor = c * vColor;\n}\n";
    return s;
}

// Returns 0 after logging the driver's message; otherwise the caller owns the shader and must
// delete it.
unsigned compile(GLenum type, const char* src) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char msg[512] = {0};
        glGetShaderInfoLog(s, sizeof msg, nullptr, msg);
        log("shader: %s", msg);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

GlProgram::~GlProgram() {
    if (program_) glDeleteProgram(program_);
}

bool GlProgram::build(int units) {
    units_ = units < 1 ? 1 : units > 8 ? 8 : units;
    const std::string fsSource = fragmentShader(units_);
    unsigned vs = compile(GL_VERTEX_SHADER, kVertexShader);
    unsigned fs = compile(GL_FRAGMENT_SHADER, fsSource.c_str());
    // Both shaders are compiled before this test, so one failure does not hide the other's log,
    // and whichever succeeded is deleted.
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    // Fixed locations, so programs for different unit counts share one vertex layout.
    glBindAttribLocation(program_, kPos, "aPos");
    glBindAttribLocation(program_, kUv, "aUv");
    glBindAttribLocation(program_, kColor, "aColor");
    glBindAttribLocation(program_, kSlot, "aSlot");
    // Attribute locations take effect only at linking, so the bindings must come before it.
    glLinkProgram(program_);
    // Attached shaders are merely marked here; GL frees them along with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &linked);
    if (!linked) {
        log("shader program did not link");
        return false;
    }
    locScale_ = glGetUniformLocation(program_, "uScale");
    // glUniform1i writes to the program in use, so this must precede the loop, which ties sampler
    // i to texture unit i. The program is left current.
    glUseProgram(program_);
    for (int i = 0; i < units_; ++i)
        glUniform1i(glGetUniformLocation(program_, ("uTex" + std::to_string(i)).c_str()), i);
    return true;
}

void GlProgram::use() const { glUseProgram(program_); }

// `base` selects the first vertex, as the indices of each draw start at 0. A Vertex takes 24
// bytes, so a batch starting at quad 10 passes 40 * 24 = 960.
void GlProgram::pointAttributes(size_t base) {
    const GLsizei stride = sizeof(Vertex);
    auto at = [base](size_t offset) { return reinterpret_cast<void*>(base + offset); };
    glVertexAttribPointer(kPos, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, x)));
    glVertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, u)));
    // Colour bytes are normalised, 255 becoming 1.0, whereas the slot below keeps its whole value
    // for the shader's tests.
    glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(Vertex, r)));
    glVertexAttribPointer(kSlot, 1, GL_UNSIGNED_BYTE, GL_FALSE, stride, at(offsetof(Vertex, slot)));
}

void GlProgram::setTargetSize(int w, int h) {
    // Uniforms belong to the program, so the size is remembered per object. If another program
    // were in use, these fields would record a size this one never received.
    if (w == targetW_ && h == targetH_) return;
    targetW_ = w;
    targetH_ = h;
    // On a target 800 wide, x = 400 becomes 400 * 2 / 800 - 1 = 0, the centre of clip space.
    glUniform2f(locScale_, 2.0f / w, 2.0f / h);
}

}  // namespace eng
