// The user's own double-Pinyin layout as the data manager's editor writes
// it, typed through the input-method process's Pinyin tables (layout 4).
#include "datamgr/layout_editor/layout_text.h"
#include "ime/engine/pinyin/pinyin_search_fixture.h"

namespace {

using datamgr::getkeyym3;
using datamgr::key_lines;
using datamgr::loadspjp;
using datamgr::Wspjpwj;

TEST_F(PinyinRealData, EditedLayoutFourTypesZhongguoWithTheNewKey) {
  // The shipped layout 4 puts ong on s (next to iong); move it to q, next to iu.
  std::string layout = loadspjp();
  ASSERT_FALSE(layout.empty());
  ASSERT_EQ(getkeyym3(layout).count, 1);
  layout = Wspjpwj(layout, 's', key_lines("iong", 's'));
  EXPECT_EQ(getkeyym3(layout).count, 0);  // ong is on no key now
  layout = Wspjpwj(layout, 'q', key_lines("iu,ong", 'q'));
  ASSERT_EQ(getkeyym3(layout).count, 1);
  ASSERT_EQ(read(data_file("lmpykey5.txt")), layout);

  use_double_pinyin(4);
  const std::vector<std::string> zhongguo = search("vqgo");
  ASSERT_FALSE(zhongguo.empty());
  EXPECT_EQ(zhongguo[0], "中国");
  const std::vector<std::string> old_keys = search("vsgo");
  EXPECT_TRUE(old_keys.empty() || old_keys[0] != "中国");
  const std::vector<std::string> nihao = search("nihk");
  ASSERT_FALSE(nihao.empty());
  EXPECT_EQ(nihao[0], "你好");
}

}  // namespace
