#pragma once

#include <algorithm>
#include <cerrno>

#include "link/output_file.h"

namespace velmora::test {

// The system's calls for the program's files, but one step fails as a full disk or a failing
// drive makes it fail; every other call is the system's.
class FailingFileCalls : public FileCalls {
public:
    enum class Step {
        Nothing,        // every call succeeds
        Write,          // a write fails with ENOSPC once `room` bytes have gone to the file
        WriteThatLies,  // a write reports every byte taken but half of them are lost
        Sync,           // syncing the file fails with EIO
        Rename,         // the rename fails with EXDEV
        SyncFolder,     // syncing the folder fails with EIO
    };

    explicit FailingFileCalls(Step step, size_t room = 0) : m_step(step), m_room(room) {}

    ssize_t Write(int fd, const char* data, size_t size) override {
        if (m_step == Step::WriteThatLies) {
            return FileCalls::Write(fd, data, size / 2) < 0 ? -1 : static_cast<ssize_t>(size);
        }
        if (m_step == Step::Write) {
            const size_t left = m_room - std::min(m_room, m_written);
            if (left == 0) {
                errno = ENOSPC;
                return -1;
            }
            size = std::min(size, left);
        }
        const ssize_t written = FileCalls::Write(fd, data, size);
        m_written += written > 0 ? static_cast<size_t>(written) : 0;
        return written;
    }
    int Sync(int fd) override { return Fails(Step::Sync, EIO) ? -1 : FileCalls::Sync(fd); }
    int SyncFolder(int fd) override {
        return Fails(Step::SyncFolder, EIO) ? -1 : FileCalls::SyncFolder(fd);
    }
    int Rename(const char* from, const char* to) override {
        return Fails(Step::Rename, EXDEV) ? -1 : FileCalls::Rename(from, to);
    }

private:
    bool Fails(Step step, int error) const {
        if (m_step != step) {
            return false;
        }
        errno = error;
        return true;
    }

    Step m_step;
    size_t m_room;
    size_t m_written = 0;
};

}  // namespace velmora::test
