#include "app/startup.hpp"

#include <cstdlib>
#include <exception>
#include <iostream>
#include <new>

#include "app/command_handler.hpp"
#include "app/failure.hpp"
#include "app/file_mode.hpp"
#include "app/run_application.hpp"
#include "app/shell.hpp"
#include "app/sized_thread.hpp"
#include "app/thread_name.hpp"
#include "facilities/http_facility.hpp"
#include "facilities/opener_facility.hpp"

namespace zeko::app {
namespace {

[[noreturn]] void on_out_of_memory() {
  // Nothing may allocate here; the size of the failed request is not known to a new-handler.
  static constexpr char note[] = "zeko: memory allocation failed\n";
  std::fwrite(note, 1, sizeof note - 1, stderr);
  std::abort();
}

[[noreturn]] void on_terminate() {
  static constexpr char note[] = "zeko: fatal run-time error\n";
  std::fwrite(note, 1, sizeof note - 1, stderr);
  std::abort();
}

}  // namespace

void install_fail_fast_handlers() {
  std::set_new_handler(on_out_of_memory);
  std::set_terminate(on_terminate);
}

Builder configure_builder() {
  Builder builder;
  builder.register_facility(facilities::make_http_facility());
  builder.register_facility(facilities::make_opener_facility(true));
  builder.set_command_handler(command_handler);
  return builder;
}

context::AppContext build_context_on_thread(assets::EmbeddedAssets assets, ContextBuild build,
                                            std::size_t stack_size) {
  std::optional<context::AppContext> built;
  try {
    run_on_sized_thread(kContextThreadName, stack_size, [&built, assets, build]() noexcept {
      try {
        built.emplace(build(assets));
      } catch (...) {
        report_exception(std::cerr, std::current_exception(), std::source_location::current());
      }
    });
  } catch (const ThreadCreationError& e) {
    throw Failure("unable to create thread with 8MiB stack: " + describe_system_error(e.code()));
  }
  if (!built) {
    // The context thread has reported the cause with its own header; this line only closes it.
    std::cerr << "zeko: the generated application context failed during its creation\n";
    throw ReportedFailure("the generated application context failed during its creation");
  }
  return std::move(*built);
}

int run_to_exit_code(unsigned user_file_mask) {
  try {
    Builder builder = configure_builder();
    builder.set_user_file_mask(user_file_mask);
    context::AppContext ctx = build_context_on_thread(assets::embedded_assets(), context::build_app_context);
    Shell shell(std::move(ctx), std::move(builder));
    return shell.run();
  } catch (const Failure& f) {
    write_failure_report(std::cerr, f.thread(), f.where(), f.what());
  } catch (const ReportedFailure&) {
    // Reported where it happened.
  } catch (...) {
    report_exception(std::cerr, std::current_exception(), std::source_location::current());
  }
  return kFailureExitCode;
}

void run_application() {
  // The register, the settings and the cookies live in files the shell and the webview make: none
  // of them may be readable by another account, from the moment it exists.
  const unsigned user_file_mask = create_files_for_owner_only();
  install_fail_fast_handlers();
  std::exit(run_to_exit_code(user_file_mask));
}

}  // namespace zeko::app
