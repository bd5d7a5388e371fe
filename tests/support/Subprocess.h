// Runs the built `talvex` binary for end-to-end tests and collects what it said and how it ended,
// and gives each test a scratch folder of its own.
#pragma once

#include <string>
#include <vector>

struct RunResult {
    int status = -1;        // exit status; -1 when it did not exit normally
    bool timedOut = false;  // killed because it ran far past any sane length (a hang)
    std::string out, err;
};

// Runs TALVEX_BINARY with `args` in the folder `cwd`; a run still going after `limitSeconds` of wall
// time is killed and reported as timed out, so a hang fails one test instead of stalling the suite.
RunResult runTalvex(const std::vector<std::string>& args, const std::string& cwd, int limitSeconds = 120);
// The same for another program (a copy of the game's binary placed elsewhere).
RunResult runProgram(const std::string& program, const std::vector<std::string>& args, const std::string& cwd,
                     int limitSeconds = 120);

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    void write(const std::string& name, const std::string& text) const;
    std::string read(const std::string& name) const;

private:
    std::string path_;
};
