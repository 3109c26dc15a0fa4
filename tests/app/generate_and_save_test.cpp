// The main window's two buttons end to end on the headless backend, against the real chartd over
// HTTPS on loopback: typed text becomes a JPEG that decodes to exactly that text, and saving
// writes exactly the picture box's bytes.
#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <functional>

#include "main_window_fixture.h"
#include "platform/backend/accessibility.h"
#include "program/control_names.h"

namespace {

using base::Bytes;

// The files in a folder, leaving out the scratch folders of the chartd test helpers.
std::vector<std::string> ListDir(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* entry = readdir(d)) {
      std::string name = entry->d_name;
      if (name != "." && name != ".." && name.rfind("chartd-test-", 0) != 0) names.push_back(name);
    }
    closedir(d);
  }
  return names;
}

// A loopback server that accepts connections (the kernel completes them from the backlog) and
// never reads or answers: neither a TLS handshake nor an HTTP answer ever comes.
class SilentServer {
 public:
  SilentServer() {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(fd_, 16) != 0 ||
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      return;
    }
    port_ = ntohs(address.sin_port);
  }
  ~SilentServer() { close(fd_); }
  SilentServer(const SilentServer&) = delete;
  SilentServer& operator=(const SilentServer&) = delete;

  int port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// A loopback port that nothing listens on: bound, read back and closed again.
std::string UnusedPort() {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  bind(fd, reinterpret_cast<sockaddr*>(&address), length);
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  close(fd);
  return std::to_string(ntohs(address.sin_port));
}

// Lowers this process's file-size limit, with SIGXFSZ ignored so that a write past the limit
// fails with EFBIG instead of ending the process; both are restored when it goes.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    saved_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    const rlimit lowered{bytes, saved_.rlim_max};
    setrlimit(RLIMIT_FSIZE, &lowered);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, saved_handler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  void (*saved_handler_)(int) = nullptr;
};

using GenerateAndSaveTest = MainWindowTest;

TEST_F(GenerateAndSaveTest, TypedTextBecomesAQrPictureThatReadsBackExactly) {
  const std::string texts[] = {"https://example.com/a?b=c&d=e#top", "50% off + more & a#b",
                               "二维码 生成器"};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    TypeInto(program::names::kTextBox, text);
    Press(program::names::kGenerateButton);
    Bytes picture = Picture();
    ASSERT_GE(picture.size(), 2u);
    EXPECT_EQ(picture[0], 0xFF);
    EXPECT_EQ(picture[1], 0xD8);
    EXPECT_EQ(DecodeQr(picture, scratch_dir_), text);
    EXPECT_EQ(ListDir(temp_dir_), std::vector<std::string>{});  // both temporary files are gone
  }
}

// Text that GBK cannot hold, typed, committed by an input method or pasted: the QR code holds
// exactly those characters, not "?".
TEST_F(GenerateAndSaveTest, AnyCharacterEnteredAnyWayReadsBackExactly) {
  const std::string texts[] = {"안녕하세요", "😀👍🏽", "café ☕"};
  enum class Way { kTyped, kCommitted, kPasted };
  for (Way way : {Way::kTyped, Way::kCommitted, Way::kPasted}) {
    for (const std::string& text : texts) {
      SCOPED_TRACE(text + " way " + std::to_string(static_cast<int>(way)));
      TypeInto(program::names::kTextBox, "");
      if (way == Way::kTyped) {
        backend_->TypeText(Main(), text);
      } else if (way == Way::kCommitted) {
        backend_->Compose(Main(), "zz", 2);
        backend_->CommitComposition(Main(), text);
      } else {
        backend_->SetClipboardText(text);
        platform::BackendEvent control;
        control.kind = platform::EventKind::kKeyDown;
        control.window = Main();
        control.vk = VK_CONTROL;
        backend_->Inject(control);
        backend_->PressKey(Main(), 'V', platform::kModControl);
        control.kind = platform::EventKind::kKeyUp;
        backend_->Inject(control);
      }
      DrainMessages();
      Press(program::names::kGenerateButton);
      EXPECT_EQ(DecodeQr(Picture(), scratch_dir_), text);
    }
  }
}

// The size boxes keep UTF-16 too; their reading still maps full-width digits to digits.
TEST_F(GenerateAndSaveTest, FullWidthDigitsInTheSizeBoxesCountAsDigits) {
  TypeInto(program::names::kWidthBox, "１２０");
  TypeInto(program::names::kHeightBox, "１２０");
  Press(program::names::kGenerateButton);
  const Bytes full_width = Picture();
  TypeInto(program::names::kWidthBox, "120");
  TypeInto(program::names::kHeightBox, "120");
  Press(program::names::kGenerateButton);
  ASSERT_FALSE(full_width.empty());
  EXPECT_EQ(full_width, Picture());
  TypeInto(program::names::kWidthBox,
           "150");  // the default picture differs: the test can see a change
  Press(program::names::kGenerateButton);
  EXPECT_NE(full_width, Picture());
}

TEST_F(GenerateAndSaveTest, AUsersOwnFilesInTheCurrentDirectoryAreNotTouched) {
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
  std::string mine = std::string(cwd) + "/1.jpg";
  WriteFile(mine, "my own picture");
  Press(program::names::kGenerateButton);
  EXPECT_FALSE(Picture().empty());
  EXPECT_EQ(ReadFile(mine), "my own picture");
  unlink(mine.c_str());
}

TEST_F(GenerateAndSaveTest, WithTheServiceGoneThePictureBoxEndsEmpty) {
  Press(program::names::kGenerateButton);
  ASSERT_FALSE(Picture().empty());
  chartd_->Stop();
  Press(program::names::kGenerateButton);
  EXPECT_TRUE(Picture().empty());
}

TEST_F(GenerateAndSaveTest, AServiceThatAcceptsAndNeverAnswersEndsTheClickWithinTheTimeOut) {
  Press(program::names::kGenerateButton);
  ASSERT_FALSE(Picture().empty());
  SilentServer silent;
  ASSERT_NE(silent.port(), 0);
  qr::FetchOptions options = qr::DefaultFetchOptions();
  options.extra_ca_file = chartd_test::PkiFile("ca.pem");
  options.connect_timeout = std::chrono::seconds(1);
  options.stall_timeout = std::chrono::seconds(1);
  options.total_timeout = std::chrono::seconds(60);
  // Over HTTPS the handshake never completes; over HTTP the request is sent and never answered.
  for (const char* scheme : {"https", "http"}) {
    SCOPED_TRACE(scheme);
    program::UseChartService(std::string(scheme) + "://127.0.0.1:" + std::to_string(silent.port()),
                             options);
    const auto start = std::chrono::steady_clock::now();
    Press(program::names::kGenerateButton);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_TRUE(Picture().empty());
    EXPECT_EQ(ListDir(temp_dir_), std::vector<std::string>{});
  }
}

// Each way a generation can fail gives an empty box, one line on standard error that names the
// service by host and port and says what failed, and the same words for a screen reader, until
// the next picture. The text, which may be private, is never in the line.
TEST_F(GenerateAndSaveTest, EveryEmptyBoxSaysWhyOnceOnStandardErrorAndToAScreenReader) {
  SilentServer silent;
  ASSERT_NE(silent.port(), 0);
  const std::string chartd = chartd_->base();
  const std::string chartd_port = chartd.substr(chartd.rfind(':') + 1);
  const std::string unused = UnusedPort();
  const std::string secret = "secret-" + std::string(3000, 'x');  // too long for any QR code
  struct Row {
    const char* what;
    std::string base;
    std::string text;
    std::function<void(qr::FetchOptions&)> adjust;
    std::vector<std::string> words;
  };
  const Row rows[] = {
      {"connection refused",
       "https://127.0.0.1:" + unused,
       "a",
       nullptr,
       {"127.0.0.1:" + unused + ": no connection to the service", "(curl: Failed to connect"}},
      {"untrusted certificate",
       chartd,
       "a",
       [](qr::FetchOptions& options) { options.extra_ca_file.clear(); },
       {"127.0.0.1:" + chartd_port + ": the service's certificate is not trusted", "(curl: "}},
      {"silent server",
       "https://127.0.0.1:" + std::to_string(silent.port()),
       "a",
       [](qr::FetchOptions& options) { options.stall_timeout = std::chrono::seconds(1); },
       {"the service sent nothing for 1 s"}},
      {"text too long",
       chartd,
       secret,
       nullptr,
       {"the service refused the request (HTTP 400: chl: text is too long for a QR code"}},
      {"over the cap",
       chartd,
       "a",
       [](qr::FetchOptions& options) { options.max_bytes = 100; },
       {"the answer is larger than 100 bytes"}},
      {"name does not resolve",
       "https://kestrune-test.invalid:" + chartd_port,
       "a",
       nullptr,
       {"kestrune-test.invalid:" + chartd_port + ": the service's host name does not resolve",
        "(curl: Could not resolve host"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    program::UseChartService(chartd, [] {
      qr::FetchOptions options = qr::DefaultFetchOptions();
      options.extra_ca_file = chartd_test::PkiFile("ca.pem");
      return options;
    }());
    TypeInto(program::names::kTextBox, "a");
    Press(program::names::kGenerateButton);  // a picture first: the failure must take it away
    ASSERT_FALSE(Picture().empty());

    qr::FetchOptions options = qr::DefaultFetchOptions();
    options.extra_ca_file = chartd_test::PkiFile("ca.pem");
    if (row.adjust) row.adjust(options);
    program::UseChartService(row.base, options);
    TypeInto(program::names::kTextBox, row.text);
    ::testing::internal::CaptureStderr();
    Press(program::names::kGenerateButton);
    const std::string said = ::testing::internal::GetCapturedStderr();

    EXPECT_TRUE(Picture().empty());
    ASSERT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    ASSERT_EQ(said.rfind("kestrune: no QR picture from ", 0), 0u) << said;
    for (const std::string& words : row.words)
      EXPECT_NE(said.find(words), std::string::npos) << said;
    EXPECT_EQ(said.find("secret"), std::string::npos) << said;
    const std::string why = said.substr(std::string("kestrune: ").size(), said.size() - 11);
    EXPECT_EQ(platform::DescribeAccessible(Control(program::names::kPictureBox))->description_utf8,
              "无图片：" + why);
  }
}

// While a silent service keeps the click waiting, the window stays alive: it repaints what
// changes, its timers run and the pointer shows it busy. A click (or a drop) made meanwhile is
// dropped, not run later against the emptied box; Esc ends the wait at once and leaves the box
// empty.
class SilentServiceTest : public GenerateAndSaveTest {
 protected:
  void SetUp() override {
    GenerateAndSaveTest::SetUp();
    ASSERT_NE(silent_.port(), 0);
    qr::FetchOptions options = qr::DefaultFetchOptions();
    options.extra_ca_file = chartd_test::PkiFile("ca.pem");
    options.connect_timeout = options.stall_timeout = std::chrono::seconds(30);
    program::UseChartService("https://127.0.0.1:" + std::to_string(silent_.port()), options);
  }
  // A click on a control as the backend reports it, without handling it here.
  void InjectClick(const char* control) {
    RECT rect;
    GetWindowRect(Control(control), &rect);
    POINT centre{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    ScreenToClient(Main(), &centre);
    backend_->Click(Main(), centre.x, centre.y);
  }
  // Text dropped on a control from another program, as the backend reports it.
  void InjectDrop(const char* control, const std::string& text_utf8) {
    RECT rect;
    GetWindowRect(Control(control), &rect);
    POINT centre{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    ScreenToClient(Main(), &centre);
    platform::BackendEvent drop;
    drop.kind = platform::EventKind::kTextDrop;
    drop.window = Main();
    drop.text_utf8 = text_utf8;
    drop.x = centre.x;
    drop.y = centre.y;
    backend_->Inject(drop);
  }
  // How long a click on 生成 takes, in real time.
  std::chrono::steady_clock::duration TimedGenerate() {
    const auto start = std::chrono::steady_clock::now();
    Press(program::names::kGenerateButton);
    return std::chrono::steady_clock::now() - start;
  }

  SilentServer silent_;
};

int g_ticks = 0;
void CALLBACK CountTick(HWND, UINT, UINT_PTR, DWORD) { ++g_ticks; }

TEST_F(SilentServiceTest, TheWindowRepaintsRunsTimersAndDropsInputUntilEscEndsTheWait) {
  g_ticks = 0;
  UINT_PTR timer = SetTimer(nullptr, 0, 50, CountTick);
  platform::PixelBuffer before = platform::WindowPixels(*backend_, Main());
  platform::PixelBuffer during;
  int ticks_during = 0;
  backend_->After(100, [&] {
    SetFocus(Control(program::names::kWidthBox));
    SetWindowTextA(Control(program::names::kWidthBox), "777777");
  });
  backend_->After(300, [&] {
    during = platform::WindowPixels(*backend_, Main());
    ticks_during = g_ticks;
    InjectClick(
        program::names::kSaveButton);  // 保存, which would say that there is nothing to save
    InjectDrop(program::names::kWidthBox, "9");
    backend_->TypeText(Main(), "5");  // into the focused width box, if it ever came through
    backend_->PressKey(Main(), VK_BACK);
    backend_->CommitComposition(Main(), "六");
  });
  backend_->After(400, [&] { backend_->PressKey(Main(), VK_ESCAPE); });

  EXPECT_LT(TimedGenerate(), std::chrono::seconds(10));  // the time-outs are 30 s
  KillTimer(nullptr, timer);
  EXPECT_NE(during.pixels, before.pixels);  // the new text was painted during the wait
  EXPECT_GE(ticks_during, 4);
  EXPECT_TRUE(Picture().empty());
  EXPECT_TRUE(IsWindow(Main()));  // Esc ended the wait, not the window
  DrainMessages();
  EXPECT_TRUE(backend_->message_boxes().empty());
  char width[16] = {};
  GetWindowTextA(Control(program::names::kWidthBox), width, sizeof width);
  EXPECT_STREQ(width, "777777");  // the drop, the keys and the input method's text went too
  // The busy pointer for the wait, the arrow again after it.
  const std::vector<platform::PointerShape>& shapes = backend_->pointer_shapes();
  auto busy = std::find(shapes.begin(), shapes.end(), platform::PointerShape::kWait);
  ASSERT_NE(busy, shapes.end());
  ASSERT_NE(busy + 1, shapes.end());
  EXPECT_EQ(*(busy + 1), platform::PointerShape::kArrow);
}

TEST_F(SilentServiceTest, TheCloseBoxEndsTheWaitAndClosesTheWindow) {
  backend_->After(100, [&] { backend_->Close(Main()); });
  EXPECT_LT(TimedGenerate(), std::chrono::seconds(10));
  DrainMessages();
  EXPECT_EQ(app::WindowHandle(program::names::kMainWindow), nullptr);
}

TEST_F(GenerateAndSaveTest, SavingBeforeAnyGenerationSaysSoAndOpensNoDialog) {
  Press(program::names::kSaveButton);
  ASSERT_EQ(backend_->message_boxes().size(), 1u);
  EXPECT_EQ(backend_->message_boxes()[0].text_utf8, "找不到数据，无法保存");
  EXPECT_EQ(backend_->message_boxes()[0].caption_utf8, "信息：");
  EXPECT_EQ(backend_->message_boxes()[0].style, static_cast<UINT>(MB_OK | MB_TASKMODAL));
  EXPECT_TRUE(backend_->save_dialogs().empty());
}

TEST_F(GenerateAndSaveTest, SavingWritesExactlyThePictureBoxBytes) {
  Press(program::names::kGenerateButton);
  Bytes picture = Picture();
  ASSERT_FALSE(picture.empty());
  std::string dir = scratch_dir_;
  std::string first = dir + "/qr.jpg";
  WriteFile(first, std::string(picture.size() * 3, 'x'));  // a longer old file
  backend_->ScriptSaveDialog(first);
  Press(program::names::kSaveButton);
  EXPECT_EQ(ReadFile(first), std::string(picture.begin(), picture.end()));
  // Cancelling writes nothing, not even the same picture again over the file the dialog
  // offered; the next dialog starts from the last confirmed path.
  WriteFile(first, "changed since");
  Press(program::names::kSaveButton);
  EXPECT_EQ(ReadFile(first), "changed since");
  ASSERT_EQ(backend_->save_dialogs().size(), 2u);
  EXPECT_EQ(backend_->save_dialogs()[1].initial_path_utf8, first);
  EXPECT_EQ(backend_->save_dialogs()[0].filters_utf8,
            (std::vector<std::pair<std::string, std::string>>{{"jpg图片(*.jpg)", "*.jpg"}}));
  EXPECT_EQ(backend_->save_dialogs()[0].default_ext_utf8, "jpg");
  EXPECT_TRUE(backend_->save_dialogs()[0].overwrite_prompt);
  EXPECT_EQ(ListDir(dir), std::vector<std::string>{"qr.jpg"});
  EXPECT_TRUE(backend_->message_boxes().empty());
}

TEST_F(GenerateAndSaveTest, ASaveIntoAMissingFolderWritesNothingAndSaysWhy) {
  Press(program::names::kGenerateButton);
  ASSERT_FALSE(Picture().empty());
  const std::vector<std::string> before = ListDir(scratch_dir_);
  backend_->ScriptSaveDialog(scratch_dir_ + "/no such folder/qr.jpg");
  Press(program::names::kSaveButton);
  EXPECT_EQ(ListDir(scratch_dir_), before);  // neither the folder nor a file beside it made
  ASSERT_EQ(backend_->message_boxes().size(), 1u);
  EXPECT_EQ(backend_->message_boxes()[0].caption_utf8, "信息：");
  EXPECT_NE(backend_->message_boxes()[0].text_utf8.find("无法保存"), std::string::npos)
      << backend_->message_boxes()[0].text_utf8;
}

// A folder named in Chinese takes the picture. One whose name the program's code page cannot
// hold (Korean, here) cannot be named to the file calls: the save says so and writes nothing,
// neither there nor under the name with "?" in place of what GBK lacks.
TEST_F(GenerateAndSaveTest, FoldersNamedInAnyScriptEitherTakeThePictureOrSayWhyNot) {
  Press(program::names::kGenerateButton);
  const Bytes picture = Picture();
  ASSERT_FALSE(picture.empty());
  mkdir((scratch_dir_ + "/用户").c_str(), 0700);
  mkdir((scratch_dir_ + "/한글").c_str(), 0700);
  mkdir((scratch_dir_ + "/??").c_str(), 0700);
  backend_->ScriptSaveDialog(scratch_dir_ + "/用户/二维码.jpg");
  Press(program::names::kSaveButton);
  EXPECT_EQ(ReadFile(scratch_dir_ + "/用户/二维码.jpg"),
            std::string(picture.begin(), picture.end()));
  EXPECT_TRUE(backend_->message_boxes().empty());

  backend_->ScriptSaveDialog(scratch_dir_ + "/한글/qr.jpg");
  Press(program::names::kSaveButton);
  EXPECT_EQ(ListDir(scratch_dir_ + "/한글"), std::vector<std::string>{});
  EXPECT_EQ(ListDir(scratch_dir_ + "/??"), std::vector<std::string>{});
  ASSERT_EQ(backend_->message_boxes().size(), 1u);
  EXPECT_EQ(backend_->message_boxes()[0].text_utf8, "无法保存文件：文件名无效");
}

TEST_F(GenerateAndSaveTest, ASaveCutOffByTheFileSizeLimitKeepsTheOldFileWholeAndSaysWhy) {
  Press(program::names::kGenerateButton);
  const Bytes picture = Picture();
  ASSERT_GT(picture.size(), 1000u);
  const std::string target = scratch_dir_ + "/qr.jpg";
  const std::string old_content(picture.size() * 2, 'o');
  WriteFile(target, old_content);
  backend_->ScriptSaveDialog(target);
  {
    // The new picture's write stops half-way.
    FileSizeLimit limit(picture.size() / 2);
    Press(program::names::kSaveButton);
  }
  EXPECT_EQ(ReadFile(target), old_content);
  EXPECT_EQ(ListDir(scratch_dir_), std::vector<std::string>{"qr.jpg"});  // no partial file left
  ASSERT_EQ(backend_->message_boxes().size(), 1u);
  EXPECT_EQ(backend_->message_boxes()[0].caption_utf8, "信息：");
  EXPECT_NE(backend_->message_boxes()[0].text_utf8.find("无法保存"), std::string::npos)
      << backend_->message_boxes()[0].text_utf8;
}

}  // namespace
