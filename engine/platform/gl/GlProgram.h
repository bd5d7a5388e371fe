// The one shader program the renderer draws with: textured, tinted quads whose texture is chosen per
// vertex among several bound units, so quads from different atlas pages still share a draw call.
#pragma once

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
    // Maps design-sized pixel positions onto a target of w by h pixels.
    void setTargetSize(int w, int h) const;
    int units() const { return units_; }

    int locPos = -1, locUv = -1, locColor = -1, locSlot = -1;

private:
    unsigned program_ = 0;
    int locScale_ = -1;
    int units_ = 0;
};

}  // namespace eng
