// A second launch on a data folder that a running game holds asks that game's window to come forward:
// it leaves an empty file of a fixed name in the folder, and the running window takes it away and
// raises itself, where the desktop allows. Nothing is read from the file and no process is signalled,
// so the request can carry no path or command and cannot reach any other program.
#pragma once

#include <string>

namespace eng {

class WindowRaiseRequest {
public:
    static constexpr const char* kFileName = ".raise-window";

    explicit WindowRaiseRequest(std::string dataDir);

    // Leaves the request; false when the folder refuses it or the name is taken by something that is
    // not a plain file (a link, a folder, a FIFO), which is then left alone.
    bool send() const;
    // True when a request was waiting; it is gone afterwards.
    bool take() const;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace eng
