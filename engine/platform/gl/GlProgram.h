// A shader program the renderer draws with: textured, tinted quads whose texture is chosen per vertex
// among several bound units, so quads from different atlas pages still share a draw call. Picking the
// unit costs a test per unit in every fragment, so the renderer keeps one program per unit count and
// draws each batch with the smallest that holds its textures.
#pragma once

#include <cstddef>
#include <cstdint>

namespace eng {

class GlProgram {
public:
    GlProgram() = default;
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;
    ~GlProgram();

    // Compiles and links for `units` texture units (1..8). False, logged, when the driver refuses.
    bool build(int units);
    void use() const;
    // Maps pixel positions onto a target of w by h pixels; the program must be in use.
    void setTargetSize(int w, int h);
    int units() const { return units_; }

    // Attribute locations, the same in every program.
    static constexpr unsigned kPos = 0, kUv = 1, kColor = 2, kSlot = 3;

    // One corner of a quad as every program reads it: pixels, texture coordinates, tint, unit.
    struct Vertex {
        float x, y, u, v;
        uint8_t r, g, b, a;
        uint8_t slot, pad[3];
    };
    // Points the enabled attributes at the Vertex data of the bound array buffer from byte `base`.
    static void pointAttributes(size_t base);

private:
    unsigned program_ = 0;
    int locScale_ = -1;
    int units_ = 0;
    int targetW_ = 0, targetH_ = 0;
};

}  // namespace eng
