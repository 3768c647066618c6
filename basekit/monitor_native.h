#pragma once
// The native monitor channel: one datagram socket per title, in a folder that only the
// user can reach (the user's runtime folder, or a private folder under /tmp). A sender
// writes one datagram per text; a receiver binds the title's socket and reads them.
#include <string>
#include <vector>

namespace amonitor {

// The folder of the sockets, made when missing; empty when it is not the user's own.
std::string SocketFolder();
// The socket of a title; empty when there is no safe folder.
std::string SocketPath(const char* title);

// Receives the texts sent to one title while it lives.
class Listener {
 public:
  explicit Listener(const char* title);
  ~Listener();
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;

  bool IsOpen() const { return socket_ >= 0; }
  // The texts that arrive within `waitMs` milliseconds of the last one, in order.
  std::vector<std::string> Receive(int waitMs);

 private:
  int socket_ = -1;
  std::string path_;
};

}  // namespace amonitor
