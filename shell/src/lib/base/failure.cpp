#include "base/failure.hpp"

#include "base/thread_name.hpp"

namespace zeko::base {

Failure::Failure(const std::string& message, const std::source_location& where)
    : std::runtime_error(message), thread_(current_thread_name()), where_(where) {}

void write_failure_report(std::ostream& out, const std::string& thread, const std::source_location& where,
                          const std::string& message) {
  out << "zeko: failure on thread \"" << thread << "\" at " << where.file_name() << ':' << where.line() << " ("
      << where.function_name() << "):\n"
      << message << '\n';
  out.flush();
}

std::string describe(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown exception";
  }
}

void report_exception(std::ostream& out, const std::exception_ptr& error, const std::source_location& where) {
  try {
    std::rethrow_exception(error);
  } catch (const Failure& f) {
    write_failure_report(out, f.thread(), f.where(), f.what());
  } catch (...) {
    write_failure_report(out, current_thread_name(), where, describe(error));
  }
}

}  // namespace zeko::base
