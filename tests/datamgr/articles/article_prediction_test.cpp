// What the article import writes reaches the input-method process: after an
// import, the process's loader takes the ranked index and the article
// texts, and the Pinyin engine predicts, through the real key entry, the
// continuation that only the imported document holds.
#include <gtest/gtest.h>

#include <string>

#include "common/articles.h"
#include "common/encoding.h"
#include "datamgr/articles/article_import.h"
#include "datamgr/page_state.h"
#include "datamgr/state.h"
#include "datamgr/tasks/wubi_batch.h"
#include "ime/engine/pinyin/pinyin_driver_fixture.h"

namespace datamgr {
namespace {

const char kArticle[] =
    "中国红叶村庄的秋天真美，大家都喜欢去那里看看。今天我们在中国人民银行学习社会主义经济发展的经验，"
    "共产党员要为人民服务。我们的国家正在建设美丽的城市和乡村，人民的生活越来越好。"
    "学校的老师和学生一起参加劳动，大家都很高兴。";

class ArticlePrediction : public PinyinTyping {
 protected:
  void SetUp() override {
    PinyinTyping::SetUp();
    if (IsSkipped()) return;
    czsize0 = 4 * 1048576;
    addwzbz = 0;
  }

  // The page's import of the document's folder.
  Counters import_article() {
    const std::string path = home() + "/文章库/红叶.txt";
    write(path, utf8_to_gb(kArticle));
    TaskParams params;
    params.page = PageId::ArticleLibrary;
    params.tab = 1;
    params.path = path;
    QuietContext context;
    return pladdcz(params, context).counters;
  }

  // The process's reload (as after a mode switch or the settings panel).
  static void reload() {
    DataBlockLock block(kCallerKeyEntry);
    ASSERT_TRUE(block);
    readbmpczwj(block.get());
    start_typing();
  }
};

TEST_F(ArticlePrediction, PinyinPredictsTheImportedSentence) {
  EXPECT_EQ(type("zhongguo."), "中国") << "nothing to predict from before the import";
  EXPECT_EQ(wzsyzs0, 0);

  ASSERT_EQ(import_article().addczs, 1);
  reload();
  EXPECT_EQ(wzsyzs0, 1) << "the article text is loaded";
  EXPECT_GT(lmmem0.article_len, 0u) << "the ranked index is loaded";
  EXPECT_EQ(type("zhongguo."), "中国红叶村庄的秋天真美");
}

TEST_F(ArticlePrediction, TheNextStartTakesTheWidespreadPhrasesIntoTheRecentList) {
  ASSERT_EQ(import_article().addczs, 1);
  ASSERT_TRUE(exists(data_file("pycz23.bak")));
  ASSERT_EQ(lmloadwj(), 1);
  EXPECT_FALSE(exists(data_file("pycz23.bak"))) << "folded in, not set aside as damaged";
  EXPECT_FALSE(exists(data_file("pycz23.bak.damaged")));
  const std::string recent = read(data_file("pycz23.txt"));
  EXPECT_NE(recent.find(utf8_to_gb("红叶; ")), std::string::npos);
  EXPECT_EQ(recent.find("红叶"), std::string::npos) << "the document's UTF-8 name is no phrase";
}

}  // namespace
}  // namespace datamgr
