/*
 * Runs whole URL strings through process_data_url and checks the variant it returns: a DataUrl
 * with a MIME type and decoded bytes, or a DataUrlError. The first test walks a table of accepted
 * URLs, and the second tells strings that are no data URL from those whose base64 cannot be
 * decoded.
 */
#include <gtest/gtest.h>

#include "net/data_url.hpp"

namespace zeko::net {
namespace {

struct DataCase {
  const char* url;
  const char* mime;
  // A std::string, since the image/png case expects three zero bytes, which a C string would cut
  // to nothing.
  std::string body;
};

TEST(DataUrl, GivesTheMimeTypeAndTheBytes) {
  const DataCase cases[] = {DataCase{"data:text/plain,abc", "text/plain", "abc"},
                      DataCase{"data:,A%20brief%20note", "text/plain;charset=US-ASCII", "A brief note"},
                      DataCase{"data:text/html;charset=UTF-8;base64,PGI+eDwvYj4=", "text/html;charset=UTF-8", "<b>x</b>"},
                      DataCase{"DATA:Text/Plain;Base64,SGk", "text/plain", "Hi"},  // padding may be left out
                      DataCase{"data:image/png ; base64,AAAA", "image/png", std::string(3, '\0')},
                      DataCase{"data:;charset=utf-8,x", "text/plain;charset=utf-8", "x"},
                      DataCase{"data:nonsense,x", "text/plain;charset=US-ASCII", "x"},
                      DataCase{"data:text/plain;a=\"q\\\"t\",x", "text/plain;a=\"q\\\"t\"", "x"},
                      DataCase{"data:,a#fragment", "text/plain;charset=US-ASCII", "a"},
                      DataCase{"data:,%zz%41", "text/plain;charset=US-ASCII", "%zzA"}};
  for (const auto& c : cases) {
    auto result = process_data_url(c.url);
    // A fatal check: it leaves the test at the first wrong variant, before std::get below could
    // throw.
    ASSERT_TRUE(std::holds_alternative<DataUrl>(result)) << c.url;
    const auto& data = std::get<DataUrl>(result);
    EXPECT_EQ(data.mime_type, c.mime) << c.url;
    EXPECT_EQ(std::string(data.body.begin(), data.body.end()), c.body) << c.url;
  }
}

TEST(DataUrl, MalformedAndUndecodable) {
  EXPECT_EQ(std::get<DataUrlError>(process_data_url("data:text/plain")), DataUrlError::NotADataUrl);
  EXPECT_EQ(std::get<DataUrlError>(process_data_url("http://x/,y")), DataUrlError::NotADataUrl);
  // The percent signs form no valid escape and are not base64 characters. The lone "A" of the next
  // case carries six bits, too few for a byte.
  EXPECT_EQ(std::get<DataUrlError>(process_data_url("data:;base64,%%%")), DataUrlError::Undecodable);
  EXPECT_EQ(std::get<DataUrlError>(process_data_url("data:;base64,A")), DataUrlError::Undecodable);
}

}  // namespace
}  // namespace zeko::net
