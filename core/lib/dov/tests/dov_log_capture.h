// cDovLogCapture: collects the glog lines written while it lives, for tests.
#pragma once

#include <glog/logging.h>

#include <mutex>
#include <string>
#include <vector>

class cDovLogCapture : public google::LogSink {
public:
    // From here on glog passes its messages to send, until the destructor removes the sink.
    cDovLogCapture() { google::AddLogSink(this); }
    ~cDovLogCapture() override { google::RemoveLogSink(this); }

    using google::LogSink::send;
    void send(google::LogSeverity, const char*, const char*, int, const google::LogMessageTime&,
              const char* message, size_t length) override {
        // Messages can come from several threads, so the list is guarded. The text is taken by its
        // length, not up to a terminator.
        std::lock_guard lock(_mutex);
        _lines.emplace_back(message, length);
    }

    // Returns a copy made under the lock, so contains can search it without holding the mutex.
    std::vector<std::string> lines() const {
        std::lock_guard lock(_mutex);
        return _lines;
    }
    bool contains(const std::string& text) const {
        for (const auto& line : lines())
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

private:
    mutable std::mutex _mutex;
    std::vector<std::string> _lines;
};
