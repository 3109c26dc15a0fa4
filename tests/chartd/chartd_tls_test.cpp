// chartd's TLS: only TLS 1.2 and 1.3 by default, --tls-priority to choose otherwise, and a
// certificate reload on SIGHUP that new connections see while open ones go on, and that keeps
// the old pair when the new one is unusable.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "chartd_process.h"
#include "https_client.h"
#include "tls_client.h"

namespace chartd_test {
namespace {

const char kHealth[] = "GET /healthz HTTP/1.1\r\nHost: localhost\r\n\r\n";

struct Offer {
  const char* version;
  const char* priority;  // what the client offers: that version alone
};
const Offer kOffers[] = {
    {"TLS1.0", "NORMAL:-VERS-ALL:+VERS-TLS1.0"},
    {"TLS1.1", "NORMAL:-VERS-ALL:+VERS-TLS1.1"},
    {"TLS1.2", "NORMAL:-VERS-ALL:+VERS-TLS1.2"},
    {"TLS1.3", "NORMAL:-VERS-ALL:+VERS-TLS1.3"},
};

// Whether a client offering only `offer` gets /healthz answered, in that version.
bool ServedWith(const Chartd& server, const Offer& offer) {
  const int fd = ConnectLoopback(server.port());
  bool served = false;
  {
    TlsSession session(fd, "", offer.priority);
    if (session.established()) {
      EXPECT_EQ(session.Version(), offer.version);
      served =
          session.Send(kHealth) && session.ReadAnswer(3000).find("200 OK") != std::string::npos;
    }
  }
  close(fd);
  return served;
}

TEST(ChartdTls, OnlyTls12AndLaterAreServedUnlessThePriorityAllowsMore) {
  struct Case {
    std::vector<std::string> options;
    bool served[4];  // TLS 1.0, 1.1, 1.2, 1.3
  };
  const Case cases[] = {
      {{}, {false, false, true, true}},
      {{"--tls-priority", "NORMAL:-VERS-ALL:+VERS-TLS1.3"}, {false, false, false, true}},
      // Shows that the client's old versions work where a server allows them.
      {{"--tls-priority", "NORMAL:+VERS-TLS1.1:+VERS-TLS1.0"}, {true, true, true, true}},
  };
  for (const Case& c : cases) {
    Chartd server(c.options);
    ASSERT_TRUE(server.running());
    for (size_t i = 0; i < std::size(kOffers); ++i) {
      SCOPED_TRACE(std::string(kOffers[i].version) + (c.options.empty() ? "" : " " + c.options[1]));
      EXPECT_EQ(ServedWith(server, kOffers[i]), c.served[i]);
    }
  }
}

// What openssl s_client, offering `ciphers` over TLS 1.2 and the ALPN protocols `alpn`, agreed
// with chartd: "cipher|alpn", with "(NONE)" for a failed handshake and "" for no ALPN.
std::string AgreedWithOpenssl(int port, const std::string& ciphers, const std::string& alpn) {
  const ExitResult run = RunProgram(
      {"/bin/sh", "-c",
       std::string(OPENSSL_EXE) + " s_client -connect 127.0.0.1:" + std::to_string(port) +
           " -tls1_2 -cipher " + ciphers + " -alpn " + alpn + " </dev/null 2>/dev/null"});
  const auto after = [&](const std::string& label) {
    const size_t at = run.out.find(label);
    if (at == std::string::npos) return std::string();
    return run.out.substr(at + label.size(), run.out.find('\n', at) - at - label.size());
  };
  return after("Cipher is ") + "|" + after("ALPN protocol: ");
}

// TLS 1.2 offers AEAD suites only, picks in the server's order, and names http/1.1 to a client
// that asks; --tls-priority still decides otherwise. openssl is the client.
TEST(ChartdTls, AeadSuitesInTheServersOrderAndHttp11ByAlpn) {
  struct Case {
    std::vector<std::string> options;
    std::string ciphers;  // what the client offers, in its order
    std::string alpn;
    std::string agreed;
  };
  const std::string kCbc = "ECDHE-ECDSA-AES128-SHA:ECDHE-ECDSA-AES256-SHA";
  const Case cases[] = {
      {{}, kCbc, "http/1.1", "(NONE)|"},
      {{}, "ECDHE-ECDSA-AES256-GCM-SHA384", "http/1.1", "ECDHE-ECDSA-AES256-GCM-SHA384|http/1.1"},
      {{},
       "ECDHE-ECDSA-CHACHA20-POLY1305:ECDHE-ECDSA-AES128-GCM-SHA256",
       "http/1.1",
       "ECDHE-ECDSA-AES128-GCM-SHA256|http/1.1"},
      {{}, "ECDHE-ECDSA-AES128-GCM-SHA256", "h2", "ECDHE-ECDSA-AES128-GCM-SHA256|"},
      {{"--tls-priority", "NORMAL:-VERS-ALL:+VERS-TLS1.2"},
       kCbc,
       "http/1.1",
       "ECDHE-ECDSA-AES128-SHA|http/1.1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ciphers + " " + c.alpn + (c.options.empty() ? "" : " " + c.options[1]));
    Chartd server(c.options);
    ASSERT_TRUE(server.running());
    EXPECT_EQ(AgreedWithOpenssl(server.port(), c.ciphers, c.alpn), c.agreed);
  }
}

// A second server certificate for 127.0.0.1 from the test authority, with another serial.
std::string MakeSecondPair() {
  const std::string dir = MakeTempDir();
  for (const char* name : {"ca.pem", "ca.key", "ca.srl"}) {
    std::filesystem::copy_file(PkiFile(name), dir + "/" + name);
  }
  const ExitResult made = RunProgram({KESTRUNE_MAKE_PKI, dir});
  EXPECT_EQ(made.exit_code, 0) << made.err;
  return dir;
}

// Replaces `to` by a copy of `from` in one step, as a certificate renewal would.
void Install(const std::string& from, const std::string& to) {
  std::filesystem::copy_file(from, to + ".new", std::filesystem::copy_options::overwrite_existing);
  std::filesystem::rename(to + ".new", to);
}

TEST(ChartdTls, SighupServesANewPairToNewConnectionsAndKeepsOpenOnes) {
  const std::string second = MakeSecondPair();
  const std::string live = MakeTempDir();
  Install(PkiFile("server.pem"), live + "/server.pem");
  Install(PkiFile("server.key"), live + "/server.key");
  Chartd server({"--cert", live + "/server.pem", "--key", live + "/server.key"});
  ASSERT_TRUE(server.running());

  const int open_fd = ConnectLoopback(server.port());
  TlsSession open(open_fd);
  ASSERT_TRUE(open.established());
  ASSERT_TRUE(open.Send(kHealth));
  ASSERT_NE(open.ReadAnswer(3000).find("200 OK"), std::string::npos);
  const std::string old_serial = open.PeerSerial();
  ASSERT_FALSE(old_serial.empty());

  // A new connection's serial, after its request was served; empty when it was not.
  const auto new_serial = [&server] {
    const int fd = ConnectLoopback(server.port());
    std::string serial;
    {
      TlsSession session(fd);
      if (session.established() && session.Send(kHealth) &&
          session.ReadAnswer(3000).find("200 OK") != std::string::npos) {
        serial = session.PeerSerial();
      }
    }
    close(fd);
    return serial;
  };

  Install(second + "/server.pem", live + "/server.pem");
  Install(second + "/server.key", live + "/server.key");
  kill(server.pid(), SIGHUP);
  ASSERT_TRUE(server.WaitForError("chartd: SIGHUP: reloaded the certificate and key\n", 5000))
      << server.ErrorOutput();
  const std::string renewed = new_serial();
  EXPECT_FALSE(renewed.empty());
  EXPECT_NE(renewed, old_serial);
  // The connection opened before goes on with its session and certificate.
  ASSERT_TRUE(open.Send(kHealth));
  EXPECT_NE(open.ReadAnswer(3000).find("200 OK"), std::string::npos);
  EXPECT_EQ(open.PeerSerial(), old_serial);

  // Unusable pairs are reported, and the pair in use stays.
  struct Bad {
    const char* name;
    std::string key_from;
    std::string message;
  };
  const Bad bad[] = {
      {"a key of another certificate", PkiFile("ca.key"), "are not a usable PEM pair"},
      {"a missing key", "", "cannot read key file " + live + "/server.key"},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.name);
    if (b.key_from.empty()) {
      std::filesystem::remove(live + "/server.key");
    } else {
      Install(b.key_from, live + "/server.key");
    }
    const size_t logged = server.ErrorOutput().size();
    kill(server.pid(), SIGHUP);
    ASSERT_TRUE(server.WaitForError(b.message, 5000)) << server.ErrorOutput();
    EXPECT_NE(
        server.ErrorOutput().find("chartd: SIGHUP: kept the old certificate and key: ", logged),
        std::string::npos);
    EXPECT_EQ(new_serial(), renewed);
  }
  close(open_fd);
  EXPECT_EQ(server.Stop().exit_code, 0);
}

}  // namespace
}  // namespace chartd_test
