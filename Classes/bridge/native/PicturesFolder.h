// Where a desktop player keeps pictures: the XDG pictures directory named in user-dirs.dirs (read as
// text, never through a shell), else ~/Pictures. Only the two forms that file is written in are
// understood, "$HOME/..." and an absolute path; anything else, or the home folder itself (which
// means the directory is switched off), falls back to ~/Pictures.
#pragma once

#include <string>

class PicturesFolder {
public:
    // The folder, without a trailing '/'; empty when there is no home folder to find it in.
    static std::string locate();
    // The value of XDG_PICTURES_DIR in the text of a user-dirs.dirs file, with $HOME put in; empty
    // when the file does not name a usable one.
    static std::string fromUserDirs(const std::string& text, const std::string& home);
};
