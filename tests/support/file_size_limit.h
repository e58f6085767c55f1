// A disk that is full at a given size, for this process: files may grow to the limit and no further.
#pragma once

#include <sys/resource.h>

#include <csignal>

namespace test_support {

// Exceeding the limit is a failed write, not a signal; the limit and the
// signal's handler are put back when this goes.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t limit) {
    previous_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    if (getrlimit(RLIMIT_FSIZE, &previous_) != 0) {
      return;
    }
    rlimit lowered = previous_;
    lowered.rlim_cur = limit;
    ok_ = setrlimit(RLIMIT_FSIZE, &lowered) == 0;
  }
  ~FileSizeLimit() {
    if (ok_) {
      setrlimit(RLIMIT_FSIZE, &previous_);
    }
    std::signal(SIGXFSZ, previous_handler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  bool ok() const { return ok_; }

 private:
  rlimit previous_{};
  void (*previous_handler_)(int) = nullptr;
  bool ok_ = false;
};

}  // namespace test_support
