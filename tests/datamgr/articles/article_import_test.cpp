// The article import on the real generated Pinyin dictionary: documents of
// a folder (GB and UTF-8 text, ".docx") become article texts and records,
// the count file and the ranked index follow; re-imports by the "FT="
// stamp, the clean-up of texts and records, the size limits, the
// sub-command's six-document limit and the program's "wzyjk" mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/dirs.h"
#include "common/encoding.h"
#include "datamgr/articles/article_import.h"
#include "datamgr/articles/article_index.h"
#include "datamgr/articles/cross_document.h"
#include "datamgr/articles/document_stamp.h"
#include "datamgr/articles/zip_builder.h"
#include "datamgr/page_state.h"
#include "datamgr/state.h"
#include "datamgr/tasks/wubi_batch.h"
#include "support/child_process.h"
#include "support/temp_home.h"

namespace datamgr {
namespace {

namespace fs = std::filesystem;

std::string gb(const char* utf8) { return utf8_to_gb(utf8); }

const char kFirst[] =
    "今天我们在中国人民银行学习社会主义经济发展的经验，共产党员要为人民服务。"
    "我们的国家正在建设美丽的城市和乡村，人民的生活越来越好。"
    "学校的老师和学生一起参加劳动，大家都很高兴。"
    "工作人员认真地完成了今年的计划，领导对大家的成绩非常满意。";
const char kSecond[] =
    "春天来了，公园里的花都开了，孩子们在草地上快乐地游戏。"
    "爸爸妈妈带着我去北京参观长城和故宫，我们拍了很多照片。"
    "回家以后我认真地写了一篇日记，老师表扬了我。"
    "明天我们还要去动物园看熊猫和老虎，妹妹已经准备好了面包。";
const char kThird[] =
    "科学技术是第一生产力，我们要努力学习科学文化知识。"
    "现代社会的发展离不开计算机和网络，信息技术改变了我们的生活。"
    "工厂的工人正在生产新的机器，农民在田里种植粮食。"
    "医生和护士在医院里照顾病人，他们的工作非常辛苦。";

std::vector<std::string> names(std::string_view index) {
  std::vector<std::string> out;
  for (const IndexRecord& r : index_records(index)) out.push_back(r.name);
  return out;
}

class ArticleImport : public TempHome {
 protected:
  void SetUp() override {
    TempHome::SetUp();
    if (!use_generated_data()) FAIL() << "no generated data";
    czsize0 = 4 * 1048576;
    addwzbz = 0;
    folder_ = home() + "/我的稿件";
    fs::create_directories(folder_);
  }
  void TearDown() override {
    addwzbz = 0;
    TempHome::TearDown();
  }

  std::string put(const std::string& name, std::string_view bytes) {
    const std::string path = folder_ + "/" + name;
    write(path, bytes);
    return path;
  }
  std::string docx(const std::string& name, const char* utf8) {
    const std::string xml = std::string("<?xml version=\"1.0\"?><w:document><w:body><w:p><w:r><w:t>") + utf8 +
                            "</w:t></w:r></w:p></w:body></w:document>";
    return put(name, ziptest::build_zip({{"word/document.xml", xml}}));
  }
  // Sets the document's modification time `seconds` ahead of now.
  static void touch(const std::string& path, int seconds) {
    struct timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr) + seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  }

  // The page's run on the folder of a chosen document.
  Counters import(const std::string& chosen) {
    QuietContext context;
    return import(chosen, context);
  }
  Counters import(const std::string& chosen, TaskContext& context) { return run(chosen, context).counters; }
  static TaskResult run(const std::string& chosen) {
    QuietContext context;
    return run(chosen, context);
  }
  static TaskResult run(const std::string& chosen, TaskContext& context) {
    TaskParams params;
    params.page = PageId::ArticleLibrary;
    params.tab = 1;
    params.path = chosen;
    return pladdcz(params, context);
  }

  std::string index(int n) const { return readsywj(kIndexMax, n); }
  std::string text(const std::string& name) const { return read(article_text_path(name)); }

  std::string folder_;
};

TEST_F(ArticleImport, DocumentsOfTheFolderBecomeTextsAndRecords) {
  const std::string chosen = put("国内.txt", gb(kFirst));
  put("春天.txt", kSecond);  // UTF-8
  docx("科学.docx", kThird);
  put(".隐藏.txt", gb(kFirst));  // no name: refused
  put("图片.png", gb(kFirst));    // no document
  fs::create_directories(folder_ + "/子目录");
  write(folder_ + "/子目录/里面.txt", gb(kFirst));  // subfolders are not entered

  const Counters counters = import(chosen);
  EXPECT_EQ(counters.addcz0, 4);
  EXPECT_EQ(counters.addczs, 3);

  const std::string all = index(0);
  EXPECT_EQ(names(all), (std::vector<std::string>{"国内", "春天", "科学"}));
  const std::optional<DocumentTime> time = document_time(chosen);
  ASSERT_TRUE(time);
  EXPECT_EQ(text("国内"), stamp_text(*time) + gb(kFirst));
  EXPECT_EQ(text("春天").substr(text("春天").find(' ') + 1), gb(kSecond));
  EXPECT_EQ(text("科学").substr(text("科学").find(' ') + 1), gb(kThird));
  EXPECT_FALSE(exists(article_text_path("")));
  const IndexRecord first = index_records(all)[0];
  const std::string record = all.substr(first.offset, first.length);
  EXPECT_NE(record.find(gb("中国人民银行1")), std::string::npos);
  EXPECT_NE(record.find(gb("人民")), std::string::npos);

  // Three documents: the ranked index holds them unfiltered; the count file
  // counts each phrase once per document.
  EXPECT_EQ(index(1), all);
  const std::string counts = read(data_file(kCountFile));
  EXPECT_EQ(counts.substr(0, 5), "FZS=3");
  EXPECT_NE(counts.find(gb("我们3")), std::string::npos) << "in all three documents";
  EXPECT_NE(counts.find(gb("中国人民银行1")), std::string::npos);
}

TEST_F(ArticleImport, UnchangedDocumentsAreSkippedAndAChangedOneMovesToTheEnd) {
  const std::string first = put("国内.txt", gb(kFirst));
  put("春天.txt", gb(kSecond));
  ASSERT_EQ(import(first).addczs, 2);
  const std::string before = index(0);

  const Counters again = import(first);
  EXPECT_EQ(again.addcz0, 2);
  EXPECT_EQ(again.addczs, 0);
  EXPECT_EQ(index(0), before);

  write(first, gb(kThird));
  touch(first, 5);
  EXPECT_EQ(import(first).addczs, 1);
  EXPECT_EQ(names(index(0)), (std::vector<std::string>{"春天", "国内"}));
  EXPECT_EQ(text("国内"), stamp_text(*document_time(first)) + gb(kThird));
}

TEST_F(ArticleImport, CleanUpDeletesStrayTextsAndRecordsWithoutText) {
  const std::string first = put("国内.txt", gb(kFirst));
  put("春天.txt", gb(kSecond));
  ASSERT_EQ(import(first).addczs, 2);
  write(data_file("filer/多余.txt"), gb(kThird));
  write(data_file("filer/note.dat"), "kept: not a text");
  ::unlink(article_text_path("国内").c_str());

  initfiler();
  EXPECT_FALSE(exists(data_file("filer/多余.txt")));
  EXPECT_TRUE(exists(data_file("filer/note.dat")));
  EXPECT_EQ(names(index(0)), (std::vector<std::string>{"春天"}));
  EXPECT_TRUE(exists(article_text_path("春天")));
}

TEST_F(ArticleImport, ARecordWithoutANameIsDroppedAloneAndNoTextIsLost) {
  // An index as an older import left it, with a nameless record between two
  // sound ones: the one behind it and its text must survive the clean-up.
  write(article_text_path("甲"), "FT=20260101-1 " + gb(kFirst));
  write(article_text_path("乙"), "FT=20260101-1 " + gb(kSecond));
  const std::string a = make_record("甲", gb("中国2人民1"));
  const std::string b = make_record("乙", gb("春天2长城1"));
  ASSERT_TRUE(writesywj(a + make_record("", gb("科学1")) + b, 0));

  initfiler();
  EXPECT_EQ(index(0), a + b);
  EXPECT_TRUE(exists(article_text_path("甲")));
  EXPECT_TRUE(exists(article_text_path("乙")));
}

TEST_F(ArticleImport, ADamagedIndexKeepsItsSoundRecordsAndIsSetAside) {
  write(article_text_path("甲"), "FT=20260101-1 " + gb(kFirst));
  const std::string a = make_record("甲", gb("中国2人民1"));
  std::string damaged = a + "ST=000 CD=40      XX=broken record......";
  ASSERT_TRUE(writesywj(damaged, 0));
  initfiler();
  EXPECT_EQ(index(0), a);
  EXPECT_TRUE(exists(data_file("cfilesy0.zvd.damaged")));
}

TEST_F(ArticleImport, CleanedTextOf199BytesIsSkipped200Processed) {
  // "xyz" goes in the cleaning; two ASCII bytes after a character stay.
  const std::string body = gb(kFirst).substr(0, 198);  // 99 characters
  const std::string chosen = put("短.txt", "xyz" + body + "a");
  put("够.txt", "xyz" + body + "ab");
  const Counters counters = import(chosen);
  EXPECT_EQ(counters.addcz0, 2);
  EXPECT_EQ(counters.addczs, 1);
  EXPECT_EQ(names(index(0)), (std::vector<std::string>{"够"}));
  EXPECT_EQ(text("够").substr(text("够").find(' ') + 1), body + "ab");
}

TEST_F(ArticleImport, TooFewPhrasesGiveNoTextAndNoRecord) {
  const std::string chosen = put("生僻.txt", std::string(300, '\x81') + gb(kFirst).substr(0, 10));
  EXPECT_EQ(import(chosen).addczs, 0);
  EXPECT_FALSE(exists(article_text_path("生僻")));
  EXPECT_EQ(index(0), "");
}

TEST_F(ArticleImport, AFullIndexTakesNoMoreDocuments) {
  write(article_text_path("大"), "FT=20260101-1 " + gb(kFirst));
  const std::string big = make_record("大", std::string(kIndexMax - 100, 'x'));
  ASSERT_TRUE(writesywj(big, 0));
  const std::string chosen = put("国内.txt", gb(kFirst));
  EXPECT_EQ(import(chosen).addczs, 0);
  EXPECT_EQ(index(0), big);
  EXPECT_FALSE(exists(article_text_path("国内")));
}

// A page's run that the user stops as soon as the first sentence shows.
class StopAtFirstProgress : public TaskContext {
 public:
  bool stop_requested() const override { return !blocks.empty(); }
  void show_bar() override { ++bars; }
  void progress(int done) override { blocks.push_back(done); }
  int bars = 0;
  std::vector<int> blocks;
};

TEST_F(ArticleImport, AStopKeepsTheDocumentCountedSoFarAndStillRunsThePass) {
  const std::string chosen = put("国内.txt", gb(kFirst));
  put("春天.txt", gb(kSecond));
  StopAtFirstProgress context;
  const Counters counters = import(chosen, context);
  EXPECT_EQ(counters.addcz0, 1);
  EXPECT_EQ(counters.addczs, 1);
  EXPECT_EQ(context.bars, 1);
  ASSERT_EQ(context.blocks.size(), 1u);
  EXPECT_GT(context.blocks[0], 0);
  EXPECT_LT(context.blocks[0], 25);
  // Only the first sentence was counted: a phrase of the second is missing.
  const std::string record = index(0);
  EXPECT_NE(record.find(gb("经验1")), std::string::npos);
  EXPECT_EQ(record.find(gb("共产党员")), std::string::npos);
  EXPECT_EQ(index(1), record) << "the pass ran after the stop";
}

// A document that gives no text is not unpacked again at every run (the
// input-method process starts one at every typing pause), until it
// changes.
TEST_F(ArticleImport, ADocumentThatGaveNoTextIsTriedAgainOnlyOnceItChanges) {
  const std::string bin = home() + "/bin";
  const std::string log = home() + "/unzip-runs.txt";
  write(bin + "/unzip", "#!/bin/sh\necho run >> '" + log + "'\nexec /usr/bin/unzip \"$@\"\n");
  ASSERT_EQ(::chmod((bin + "/unzip").c_str(), 0755), 0);
  const std::string saved_path = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
  ::setenv("PATH", (bin + ":" + saved_path).c_str(), 1);
  const std::string chosen = put("国内.txt", gb(kFirst));
  // Its part holds too little text to import.
  const std::string broken = put("坏的.docx", ziptest::build_zip({{"word/document.xml", "<a>短</a>"}}));
  auto runs = [&]() -> long {
    if (!exists(log)) return 0;
    const std::string lines = read(log);
    return std::count(lines.begin(), lines.end(), '\n');
  };

  EXPECT_EQ(import(chosen).addczs, 1);
  EXPECT_EQ(runs(), 1);
  EXPECT_EQ(import(chosen).addczs, 0);
  EXPECT_EQ(runs(), 1);  // remembered
  touch(broken, 5);
  import(chosen);
  EXPECT_EQ(runs(), 2);  // changed: tried again
  // Mended, it is imported.
  const std::string xml = std::string("<w:document><w:t>") + kThird + "</w:t></w:document>";
  write(broken, ziptest::build_zip({{"word/document.xml", xml}}));
  touch(broken, 10);
  EXPECT_EQ(import(chosen).addczs, 1);
  EXPECT_EQ(runs(), 3);
  ::setenv("PATH", saved_path.c_str(), 1);
}

TEST_F(ArticleImport, PipesAndOtherSpecialFilesAreNotRead) {
  const std::string chosen = put("国内.txt", gb(kFirst));
  ASSERT_EQ(::mkfifo((folder_ + "/管道").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo((folder_ + "/管道.docx").c_str(), 0600), 0);
  const Counters counters = import(chosen);  // would block on opening a pipe
  EXPECT_EQ(counters.addcz0, 3);
  EXPECT_EQ(counters.addczs, 1);
}

TEST_F(ArticleImport, NothingWithoutAPinyinDictionary) {
  ::setenv(kInstallDirEnv, install().c_str(), 1);
  getlmwbdir();
  const std::string chosen = put("国内.txt", gb(kFirst));
  const TaskResult result = run(chosen);
  EXPECT_EQ(result.counters.addcz0, 0);
  EXPECT_EQ(result.failure, kNoPinyinDictionary);
  EXPECT_FALSE(exists(data_file("cfilesy0.zvd")));
}

// The run ends by adding to the recent-phrase list: with a waiting list
// that the input method would refuse it does not run, and says why.
TEST_F(ArticleImport, AWaitingRecentListThatFailsItsCheckStopsTheRun) {
  const std::string chosen = put("国内.txt", gb(kFirst));
  write(data_file("pycz23.bak"), gb("中国; "));
  const TaskResult result = run(chosen);
  EXPECT_EQ(result.failure, "待载入的pycz23.bak未通过检查，请重启输入法后再操作！");
  EXPECT_EQ(result.counters.addczs, 0);
  EXPECT_FALSE(exists(data_file("cfilesy0.zvd")));
  EXPECT_EQ(read(data_file("pycz23.bak")), gb("中国; "));
}

class SubCommand : public ArticleImport {
 protected:
  // Eight documents in ~/Documents and one recently used elsewhere, whose
  // address needs decoding.
  void SetUp() override {
    ArticleImport::SetUp();
    if (IsSkipped()) return;
    for (int i = 0; i < 8; ++i) write(home() + "/Documents/doc" + std::to_string(i) + ".txt", gb(kFirst));
    recent_ = folder_ + "/最近 用过.txt";
    write(recent_, gb(kSecond));
    write(home() + "/.local/share/recently-used.xbel",
          "<?xml version=\"1.0\"?>\n<xbel version=\"1.0\">\n<bookmark href=\"file://" +
              std::string("/") + home().substr(1) + "/%E6%88%91%E7%9A%84%E7%A8%BF%E4%BB%B6/" +
              "%E6%9C%80%E8%BF%91%20%E7%94%A8%E8%BF%87.txt\" added=\"x\"/>\n</xbel>\n");
  }
  std::string recent_;
};

TEST_F(SubCommand, AddsSixDocumentsRecentFirst) {
  EXPECT_EQ(wzyjkst(), 0);
  EXPECT_EQ(names(index(0)),
            (std::vector<std::string>{"最近_用过", "doc0", "doc1", "doc2", "doc3", "doc4"}));
  EXPECT_EQ(addwzbz, 1);
  const std::string log = read(user_file("lmdebug.txt"));
  EXPECT_NE(log.find("qvsrfsjgl--wzyjk=6---6"), std::string::npos) << log;
  // The pass ran: the ranked index holds the six.
  EXPECT_EQ(names(index(1)).size(), 6u);
}

TEST_F(SubCommand, TheProgramRunsItWithoutADisplay) {
  class Program : public ChildProcess {
   public:
    explicit Program(const std::string& home) {
      const std::string program = std::string(TEST_BINARY_DIR) + "/../install-dir/qvsrfsjgl0";
      env_ = {"HOME=" + home, std::string(kInstallDirEnv) + "=" + TEST_BINARY_DIR + "/../install-dir",
              "PATH=/usr/bin:/bin"};
      std::vector<char*> envp;
      for (std::string& e : env_) envp.push_back(e.data());
      envp.push_back(nullptr);
      char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("wzyjk"), nullptr};
      spawn(program.c_str(), argv, envp.data());
    }

   private:
    std::vector<std::string> env_;
  } program(home());
  ASSERT_TRUE(program.started());
  EXPECT_EQ(program.ended(std::chrono::seconds(60)), 0);
  EXPECT_EQ(names(index(0)).size(), 6u);
  EXPECT_NE(read(user_file("lmdebug.txt")).find("qvsrfsjgl--wzyjk=6---6"), std::string::npos);
}

}  // namespace
}  // namespace datamgr
