/*
 * Builds a plain-text account of a run from the director's scene and clock and the audio
 * recorder's list, which holds only sounds started since the last successful dump.
 */
#include "RunSummary.h"

#include <cstdio>

#include "StateDump.h"
#include "engine/Engine.h"

std::string RunSummary::text(const std::string& reason, unsigned long long frames) {
    const eng::Director& director = eng::Director::get();
    std::string scene = StateDump::sceneName(director.runningScene());
    const auto& sounds = eng::Audio::get().started();
    char line[160];
    std::string out = "talvex: " + reason + ", so the game ran headless instead, without a window or sound\n";
    std::snprintf(line, sizeof line, "scene: %s\ntime: %.2f s (%llu frames)\nsounds started: %zu\n",
                  scene.empty() ? "(none)" : scene.c_str(), director.time(), frames, sounds.size());
    out += line;
    for (const eng::Audio::Started& s : sounds) {
        // Only the short columns pass through the fixed buffer; the path is appended directly, so
        // its length is not cut.
        std::snprintf(line, sizeof line, "  %7.2f s  %-6s ", s.t, std::string(s.channel).c_str());
        out.append(line).append(s.path).append("\n");
    }
    return out;
}
