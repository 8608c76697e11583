/*
 * Writes each line to stderr, an optional file and the registered sinks, all through one shared
 * LogState. Write checks the on/off flag, prints under the mutex, then calls copies of the sinks
 * after releasing it. LogCapture is such a sink: it registers in its constructor, gathers lines
 * under its own mutex and unregisters in its destructor.
 */
#include "platform/log/Log.h"

#include <atomic>
#include <cstdio>
#include <map>

namespace platform {

namespace {
struct LogState {
    std::mutex mutex;
    std::atomic<bool> enabled{true};
    bool console = true;
    std::FILE* file = nullptr;
    std::map<int, Log::Sink> sinks;
    int nextId = 1;
};
LogState& State() {
    // Built on first use, so logging from another file's static initialiser finds it ready.
    static LogState s;
    return s;
}
const char* Prefix(LogLevel l) {
    switch (l) {
        case LogLevel::Info:
            return "[info] ";
        case LogLevel::Warning:
            return "[warning] ";
        case LogLevel::Error:
            return "[error] ";
    }
    return "";
}
}  // namespace

void Log::Info(std::string_view t) { Write(LogLevel::Info, t); }
void Log::Warning(std::string_view t) { Write(LogLevel::Warning, t); }
void Log::Error(std::string_view t) { Write(LogLevel::Error, t); }

void Log::Write(LogLevel level, std::string_view text) {
    auto& s = State();
    // The flag is atomic so that a switched-off log returns without copying the text or taking the
    // lock.
    if (!s.enabled.load()) return;
    LogLine line{level, std::string(text)};
    std::vector<Sink> sinks;
    {
        std::lock_guard lock(s.mutex);
        if (s.console) std::fprintf(stderr, "%s%s\n", Prefix(level), line.text.c_str());
        if (s.file) {
            std::fprintf(s.file, "%s%s\n", Prefix(level), line.text.c_str());
            std::fflush(s.file);
        }
        for (auto& [id, sink] : s.sinks) sinks.push_back(sink);
    }
    // Runs unlocked because the mutex is not recursive: a sink that calls AddSink or RemoveSink
    // would otherwise deadlock.
    for (auto& sink : sinks) sink(line);
}

void Log::SetEnabled(bool on) { State().enabled = on; }
bool Log::Enabled() { return State().enabled; }

void Log::SetConsole(bool on) {
    std::lock_guard lock(State().mutex);
    State().console = on;
}

bool Log::OpenFile(const std::string& path) {
    std::lock_guard lock(State().mutex);
    // The earlier file is closed first, so a failed open leaves no file at all, not the old one.
    if (State().file) std::fclose(State().file);
    State().file = std::fopen(path.c_str(), "a");
    return State().file != nullptr;
}

void Log::CloseFile() {
    std::lock_guard lock(State().mutex);
    if (State().file) std::fclose(State().file);
    State().file = nullptr;
}

int Log::AddSink(Sink sink) {
    std::lock_guard lock(State().mutex);
    // Ids count up from 1 and are not handed out again after removal, so an old id cannot remove a
    // newer sink.
    int id = State().nextId++;
    State().sinks[id] = std::move(sink);
    return id;
}

void Log::RemoveSink(int id) {
    std::lock_guard lock(State().mutex);
    State().sinks.erase(id);
}

LogCapture::LogCapture() {
    sink_ = Log::AddSink([this](const LogLine& l) {
        std::lock_guard lock(mutex_);
        lines_.push_back(l);
    });
}

LogCapture::~LogCapture() { Log::RemoveSink(sink_); }

std::vector<LogLine> LogCapture::Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

bool LogCapture::Contains(std::string_view fragment) const {
    std::lock_guard lock(mutex_);
    for (auto& l : lines_)
        if (l.text.find(fragment) != std::string::npos) return true;
    return false;
}

int LogCapture::Count(LogLevel level) const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (auto& l : lines_) n += l.level == level;
    return n;
}

void LogCapture::Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

}  // namespace platform
