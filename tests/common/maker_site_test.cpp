// The maker's web site setting: which "site=" values are taken.
#include <gtest/gtest.h>

#include <string>

#include "common/maker_site.h"

TEST(MakerSite, SettingOrDefault) {
  struct Case {
    const char* text;
    const char* site;
  } cases[] = {
      {"", kDefaultMakerSite},
      {"address=https://server.example\n", kDefaultMakerSite},
      {"site=https://help.example.org/\n", "https://help.example.org"},
      {"  site = http://127.0.0.1:8080//\r\n", "http://127.0.0.1:8080"},
      {"site=https://a.example\nsite=https://b.example\n", "https://a.example"},
      // Never handed to the browser: other schemes, options, blanks, quotes.
      {"site=file:///etc/passwd\n", kDefaultMakerSite},
      {"site=--new-window\n", kDefaultMakerSite},
      {"site=https://a.example x\n", kDefaultMakerSite},
      {"site=https://a.example'\n", kDefaultMakerSite},
      {"site=https://\n", kDefaultMakerSite},
  };
  for (const Case& c : cases) EXPECT_EQ(maker_site_from(c.text), c.site) << c.text;
}
