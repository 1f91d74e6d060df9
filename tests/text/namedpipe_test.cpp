// A named pipe in a loaded folder: the load goes past it without waiting
// for a writer, loads the files beside it and says why the pipe is left out.
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "load_fixture.h"
#include "settings/messagelog.h"

namespace {

// Opens and closes the pipe for writing every tenth of a second after a
// while, should the load still wait on it then: each open that waits for a
// writer then sees the pipe's end, and the test goes on to fail.
struct PipeWatch {
  std::string pipe;
  std::atomic<bool> done{false}, hadToWrite{false};
  std::thread watcher;
  explicit PipeWatch(const std::string& name) : pipe(name) {
    watcher = std::thread([this] {
      for (int tenth = 0; !done; tenth++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (tenth < 100 || done) continue;
        int fd = open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) {
          hadToWrite = true;
          close(fd);
        }
      }
    });
  }
  ~PipeWatch() {
    done = true;
    watcher.join();
  }
};

}  // namespace

TEST_F(LoadTest, ANamedPipeInAFolderIsLeftOutWithTheReasonAndNeverWaitedFor) {
  dir.write("tree/ok.c", "fine\n");
  std::string pipe = dir.file("tree/pipe.c");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  LibraryMessages messages;
  for (uint8_t fastLoad : {0, 1}) {
    SCOPED_TRACE(fastLoad ? "whole files" : "line by line");
    liveConfig.fastLoad = fastLoad;
    messages.clear();
    clearMessageLog();
    PipeWatch watch(pipe);
    EXPECT_EQ(view->openOrAppend(0, path("tree").c_str()), 0);
    watch.done = true;
    EXPECT_FALSE(watch.hadToWrite) << "the load waited for a writer of the pipe";
    EXPECT_EQ(store.getFileCount(), 1u);
    std::string said;
    for (const LibraryMessages::Message& message : messages.messages) said += message.text + "\n";
    for (int i = 0; i < 20; i++) said += std::string(messageLog.lines[i]) + "\n";
    EXPECT_NE(said.find(path("tree\\pipe.c") + " (a device, not a file)"), std::string::npos) << said;
  }
}
#endif
