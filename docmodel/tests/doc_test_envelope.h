#pragma once
// A delivered envelope for the receiving functions: its files at the given paths, a
// sender, and for letters a subject (DOS code page), a size and a stamp.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "postkit.h"

struct ReceivedEnvelope {
  explicit ReceivedEnvelope(const std::vector<std::string>& paths, const char* sender = "ANN.PO",
                            const char* subject866 = nullptr) {
    envelope = EmNewEnvelope();
    for (const std::string& path : paths) {
      const std::string name = path.substr(path.find_last_of('\\') + 1);
      EmAddFileItem(envelope->files, EmMakeFileItem(name.c_str(), path.c_str(), 0, 0));
    }
    EmAddressItem* from = EmMakeItem(sender, nullptr, 0);
    EmCopyItem(&envelope->sender, from);
    EmFreeItem(from);
    if (subject866) {
      envelope->subject = new char[std::strlen(subject866) + 1];
      std::strcpy(envelope->subject, subject866);
    }
    envelope->size = 1234;
    envelope->date = {9, 3, 24, 14, 5, 30};  // 9 March 2024, 14:05:30
    wrapper = std::make_unique<PKEnvelope>(envelope);
  }
  ~ReceivedEnvelope() {
    wrapper.reset();
    EMLFreeEnvelope(envelope);
  }
  ReceivedEnvelope(const ReceivedEnvelope&) = delete;
  ReceivedEnvelope& operator=(const ReceivedEnvelope&) = delete;

  EmEnvelope* envelope;
  std::unique_ptr<PKEnvelope> wrapper;
};
