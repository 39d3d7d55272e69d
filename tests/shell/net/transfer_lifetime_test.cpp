// What a transfer holds (its connection, the request's body, itself) goes as soon as nothing more
// can come of it: at the head of an answer without a body, and when a half-read body is dropped.

#include <gtest/gtest.h>

#include <future>

#include "net/fetch_command.hpp"
#include "net/transfer.hpp"
#include "net/transfer_engine.hpp"
#include "raw_server.hpp"
#include "test_support.hpp"

namespace zeko::net::test {
namespace {

constexpr auto kLimit = std::chrono::seconds(10);

class TransferLifetime : public ::testing::Test {
 protected:
  void TearDown() override { link->cut(); }

  // A transfer as the fetch command makes it, and the weak view the test watches it by.
  std::shared_ptr<Transfer> transfer(const std::string& method, const std::string& url, bool with_body) {
    Json config{{"method", method}, {"url", url}, {"headers", Json::array()}, {"data", nullptr}};
    if (with_body) config["data"] = std::string(1u << 20, 'A');  // 768 KiB once decoded
    auto plan = plan_fetch({{"clientConfig", config}}, PageInfo{"main", "main", kPageUrl},
                           std::make_shared<const UrlScope>(fetch_scope(), std::nullopt));
    return std::make_shared<Transfer>(std::move(std::get<ClientRequest>(plan)), services);
  }

  static SendResult send(Transfer& transfer) {
    auto answer = std::make_shared<std::promise<SendResult>>();
    auto future = answer->get_future();
    EXPECT_TRUE(transfer.send([answer](SendResult result) { answer->set_value(std::move(result)); }));
    if (future.wait_for(kLimit) != std::future_status::ready) throw std::runtime_error("no head");
    return future.get();
  }

  static ReadResult read(BodyResource& body) {
    auto answer = std::make_shared<std::promise<ReadResult>>();
    auto future = answer->get_future();
    body.read([answer](ReadResult result) { answer->set_value(std::move(result)); });
    if (future.wait_for(kLimit) != std::future_status::ready) throw std::runtime_error("no chunk");
    return future.get();
  }

  static bool gone(const std::weak_ptr<Transfer>& watched) {
    for (auto waited = std::chrono::milliseconds(0); waited < kLimit; waited += std::chrono::milliseconds(10)) {
      if (watched.expired()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  TransferEngine engine;
  std::shared_ptr<EngineLink> link = std::make_shared<EngineLink>(&engine);
  std::shared_ptr<const ClientServices> services = [this] {
    auto made = std::make_shared<ClientServices>();
    made->settings.user_agent = "zeko-tests";
    made->settings.env = test_options().env;
    made->settings.desktop_proxy = test_options().desktop_proxy;
    made->cookies = std::make_shared<CookieStore>(system_clock_now);
    made->engine = link;
    return made;
  }();
};

TEST_F(TransferLifetime, AnAnswerWithoutABodyLetsGoAtItsHead) {
  struct Case {
    const char* method;
    const char* answer;  // the server keeps the connection open after it
    int status;
  };
  for (const auto& c : {
           Case{"POST", "HTTP/1.1 204 No Content\r\n\r\n", 204},
           // No length: read as a body up to the close, were the status not known to have none.
           Case{"POST", "HTTP/1.1 205 Reset Content\r\n\r\n", 205},
           Case{"GET", "HTTP/1.1 304 Not Modified\r\nContent-Length: 10\r\n\r\n", 304},
           Case{"PUT", "HTTP/1.1 101 Switching Protocols\r\nConnection: upgrade\r\nUpgrade: zeko\r\n\r\n", 101},
           Case{"POST", "HTTP/1.1 103 Early Hints\r\nLink: </a.css>\r\n\r\nHTTP/1.1 204 No Content\r\n\r\n", 204},
           Case{"HEAD", "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n", 200},
       }) {
    SCOPED_TRACE(c.answer);
    RawServer server(c.answer);
    auto held = transfer(c.method, server.url("/"), std::string_view(c.method) != "GET" && std::string_view(c.method) != "HEAD");
    const std::weak_ptr<Transfer> watched = held;
    SendResult result = send(*held);
    held.reset();
    ASSERT_FALSE(result.error) << *result.error;
    EXPECT_EQ(result.head.status, c.status);

    // What the facility keeps under the body's id: nothing for a null-body status; for a HEAD,
    // a body that ends at once.
    if (is_null_body_status(c.status)) {
      EXPECT_EQ(result.body, nullptr);
    } else {
      ASSERT_NE(result.body, nullptr);
      EXPECT_EQ(read(*result.body).kind, ReadResult::Kind::End);
    }
    EXPECT_TRUE(gone(watched)) << "the transfer lives on";
    EXPECT_TRUE(server.wait_closed(kLimit)) << "the connection stays open";
  }
}

TEST_F(TransferLifetime, ADroppedHalfReadBodyLetsGoAtOnce) {
  RawServer server("HTTP/1.1 200 OK\r\nContent-Length: 10000000\r\n\r\n" + std::string(65536, 'b'));
  auto held = transfer("POST", server.url("/"), true);
  const std::weak_ptr<Transfer> watched = held;
  SendResult result = send(*held);
  held.reset();
  ASSERT_FALSE(result.error) << *result.error;
  ASSERT_NE(result.body, nullptr);
  EXPECT_EQ(read(*result.body).kind, ReadResult::Kind::Chunk);

  // As fetch_cancel_body does: the id is taken out of the table and cancelled.
  result.body->cancel();
  result.body.reset();
  EXPECT_TRUE(gone(watched)) << "the transfer lives on";
  EXPECT_TRUE(server.wait_closed(kLimit)) << "the connection stays open";
}

}  // namespace
}  // namespace zeko::net::test
