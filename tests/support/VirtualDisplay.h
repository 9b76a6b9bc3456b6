/*
 * Spawns the X server as a child process, then polls until its socket file shows that it takes
 * connections, moving on to the next number when a try fails. Call start first and read display
 * only after it returned true. The child's process id is the state that start, stop and the
 * destructor share; -1 means there is no child to signal or reap.
 */
#pragma once
// One Xvfb of our own on a display number nobody uses, for the tests and
// benchmarks that draw: started on demand, stopped (only this one) when the
// object goes.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace sky::test {

class VirtualDisplay {
public:
    bool start(const std::string& xvfb, std::string& why) {
        // The process id spreads the first guess, so programs running side by side seldom try the
        // same number: id 1234 gives 90 + 34 = 124.
        for (int n = 90 + static_cast<int>(getpid() % 400); n < 1000; ++n) {
            namespace fs = std::filesystem;
            if (fs::exists("/tmp/.X11-unix/X" + std::to_string(n)) || fs::exists("/tmp/.X" + std::to_string(n) + "-lock")) continue;
            const std::string name = ":" + std::to_string(n);
            std::vector<std::string> a = {xvfb, name, "-screen", "0", "1600x1200x24", "-nolisten", "tcp"};
            std::vector<char*> args;
            // The pointers lead into the strings of the list above, which must stay alive and
            // unchanged until the spawn call returns.
            for (auto& s : a) args.push_back(s.data());
            args.push_back(nullptr);
            posix_spawn_file_actions_t fa;
            posix_spawn_file_actions_init(&fa);
            posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
            posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
            const int rc = posix_spawn(&pid_, args[0], &fa, nullptr, args.data(), environ);
            posix_spawn_file_actions_destroy(&fa);
            if (rc != 0) {
                why = "cannot start Xvfb";
                return false;
            }
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
            while (std::chrono::steady_clock::now() < deadline) {
                int st;
                if (waitpid(pid_, &st, WNOHANG) == pid_) {  // lost a race for this number: try the next
                    // The wait has already reaped this child, so clearing the id keeps the stop
                    // call below from signalling a process id the system may reuse.
                    pid_ = -1;
                    break;
                }
                if (fs::exists("/tmp/.X11-unix/X" + std::to_string(n))) {
                    display_ = name;
                    return true;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            // Reached after a lost race, where it does nothing, or after 15 seconds without a
            // socket, where it ends the silent server before the next number is tried.
            stop();
        }
        why = "no free display number for Xvfb";
        return false;
    }
    void stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int st;
            waitpid(pid_, &st, 0);
        }
        pid_ = -1;
    }
    ~VirtualDisplay() { stop(); }
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

}  // namespace sky::test
