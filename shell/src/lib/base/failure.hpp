#pragma once
// A failure that ends the process with 101, carrying where it happened for its report.

#include <exception>
#include <ostream>
#include <source_location>
#include <stdexcept>
#include <string>

namespace zeko::base {

inline constexpr int kFailureExitCode = 101;

class Failure : public std::runtime_error {
 public:
  explicit Failure(const std::string& message,
                   const std::source_location& where = std::source_location::current());
  const std::string& thread() const { return thread_; }
  const std::source_location& where() const { return where_; }

 private:
  std::string thread_;
  std::source_location where_;
};

// A failure whose report has been written already, where it happened (an event handler's).
class ReportedFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Writes one report: a header naming the thread and the source place, then the message.
void write_failure_report(std::ostream& out, const std::string& thread, const std::source_location& where,
                          const std::string& message);

// Reports a caught exception: a Failure with its own place, anything else at `where` on this thread.
void report_exception(std::ostream& out, const std::exception_ptr& error, const std::source_location& where);

// The text of a caught exception.
std::string describe(const std::exception_ptr& error);

}  // namespace zeko::base
