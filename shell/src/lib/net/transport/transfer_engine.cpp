/*
 * Runs libcurl transfers on one loop thread, while a second thread runs preparations that may
 * block. A transfer enters through the locked incoming list, joins the multi handle, and leaves it
 * when it is cancelled, when it finishes or when the engine stops. The loop's list of active
 * transfers needs no lock, because other threads reach the loop only through the incoming list and
 * the wake-up.
 */
#include "net/transport/transfer_engine.hpp"

#include <algorithm>
#include <stdexcept>

#include "net/transport/transfer.hpp"

namespace zeko::net {
namespace {
constexpr int kPollMilliseconds = 1000;  // an upper bound only: wake() and socket events end a wait at once
}

TransferEngine::TransferEngine() {
  if (!global_.ok()) throw std::runtime_error("the HTTP client library cannot be initialised");
  multi_.reset(curl_multi_init());
  if (!multi_) throw std::runtime_error("the HTTP client cannot be created");
  curl_multi_setopt(multi_.get(), CURLMOPT_PIPELINING, CURLPIPE_NOTHING);
  // Started after the multi handle is set up, since run() reads it at once.
  thread_ = std::jthread([this](std::stop_token stop) { run(stop); });
  preparer_.emplace(1);
}

TransferEngine::~TransferEngine() {
  preparer_.reset();  // runs what is queued, then joins
  thread_.request_stop();
  // The stop request does not end a poll by itself; without this the join could wait out the 1000
  // ms.
  wake();
  if (thread_.joinable()) thread_.join();
}

// The tasks catch their own failures.
void TransferEngine::prepare(std::function<void()> task) { preparer_->post(std::move(task)); }

void TransferEngine::add(std::shared_ptr<Transfer> transfer) {
  {
    std::lock_guard lock(mutex_);
    incoming_.push_back(std::move(transfer));
  }
  wake();
}

void TransferEngine::wake() { curl_multi_wakeup(multi_.get()); }

void TransferEngine::run(std::stop_token stop) {
  CURLM* multi = multi_.get();
  std::vector<std::shared_ptr<Transfer>> active;
  const auto release = [multi](Transfer& t) { curl_multi_remove_handle(multi, t.easy()); };

  while (!stop.stop_requested()) {
    std::vector<std::shared_ptr<Transfer>> arrived;
    {
      std::lock_guard lock(mutex_);
      arrived.swap(incoming_);
    }
    for (auto& t : arrived) {
      if (t->cancelled()) {
        t->drop_hop();
      } else if (curl_multi_add_handle(multi, t->easy()) != CURLM_OK) {
        // The handle never joined the multi, so no finished message would come for it: the failure
        // is reported here, with nothing to release.
        t->on_hop_done(CURLE_FAILED_INIT);
      } else {
        active.push_back(std::move(t));
      }
    }

    for (auto it = active.begin(); it != active.end();) {
      Transfer& t = **it;
      if (t.cancelled()) {
        release(t);
        t.drop_hop();
        it = active.erase(it);
        continue;
      }
      if (t.take_resume_request()) curl_easy_pause(t.easy(), CURLPAUSE_CONT);
      ++it;
    }

    int running = 0;
    curl_multi_perform(multi, &running);
    for (auto& t : active) t->serve_waiting_reads();

    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
      if (message->msg != CURLMSG_DONE) continue;
      CURL* easy = message->easy_handle;
      const CURLcode result = message->data.result;  // read before the handle leaves
      const auto it = std::find_if(active.begin(), active.end(), [easy](const auto& t) { return t->easy() == easy; });
      if (it == active.end()) continue;
      // Keeps the transfer alive once its entry in active is erased. The handle must leave the
      // multi before on_hop_done(), which frees it.
      std::shared_ptr<Transfer> done = std::move(*it);
      active.erase(it);
      release(*done);
      done->on_hop_done(result);
    }

    // A wake() that came during this pass makes the poll return at once, so a new transfer or a
    // cancel does not wait for the timeout.
    curl_multi_poll(multi, nullptr, 0, kPollMilliseconds, nullptr);
  }

  for (auto& t : active) {
    release(*t);
    t->drop_hop();
  }
  std::lock_guard lock(mutex_);
  for (auto& t : incoming_) t->drop_hop();
  incoming_.clear();
}

}  // namespace zeko::net
