#pragma once

#include <string>
#include <string_view>

namespace hr {

// A form's PDF file, written whole under a temporary name of ours in the
// folder and only then given the form's name, so that a run cut short (a
// kill, a crash, a power cut) leaves no file, or a part of one, under a
// form's name. The temporary is locked while it is written: one that no run
// holds is left over from a run cut short.
class FormFile {
public:
    // A new temporary in the directory; check fd() >= 0, else errno tells why.
    explicit FormFile(const std::string& directory);
    FormFile(const FormFile&) = delete;
    FormFile& operator=(const FormFile&) = delete;
    // A file never named is removed.
    ~FormFile();

    int fd() const { return fd_; }
    // Syncs the file and gives it the name stem + ".pdf", with "-2", "-3" and
    // so on after the stem past a name that is taken, never replacing a file.
    // 0 or the errno of the failure; `path` is then the file's.
    int publish(std::string_view stem, std::string& path);

private:
    std::string directory_;
    std::string temporary_;
    int fd_ = -1;
    bool named_ = false;
};

// Removes the temporaries that runs cut short left in the directory.
void removeStaleTemporaries(const std::string& directory);

}  // namespace hr
