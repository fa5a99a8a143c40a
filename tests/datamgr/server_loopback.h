// A loopback HTTP (or HTTPS, with a given certificate) server for the data
// manager's downloads: each request is answered by a handler from its
// method, path and body, on a thread of its own, one connection at a time.
#pragma once

#include <arpa/inet.h>
#include <csignal>
#include <pthread.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <openssl/ssl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct LoopbackRequest {
  std::string method;
  std::string target;  // path and query
  std::string body;
};

struct LoopbackReply {
  int status = 200;
  std::string body;
  int delay_ms = 0;  // before the answer (a slow server)
  // No Content-Length: the body ends where the connection closes, so the
  // client cannot know its size before it has it all.
  bool no_length = false;
};

class LoopbackServer {
 public:
  using Handler = std::function<LoopbackReply(const LoopbackRequest&)>;

  // With a certificate and key (PEM files) the server speaks TLS.
  explicit LoopbackServer(Handler handler, const std::string& cert = {}, const std::string& key = {})
      : handler_(std::move(handler)) {
    if (!cert.empty()) {
      tls_ = SSL_CTX_new(TLS_server_method());
      SSL_CTX_use_certificate_chain_file(tls_, cert.c_str());
      SSL_CTX_use_PrivateKey_file(tls_, key.c_str(), SSL_FILETYPE_PEM);
    }
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    listen(listener_, 8);
    thread_ = std::thread([this] { serve(); });
  }
  ~LoopbackServer() {
    stopping_ = true;
    shutdown(listener_, SHUT_RDWR);
    close(listener_);
    thread_.join();
    if (tls_) SSL_CTX_free(tls_);
  }

  std::string address() const {
    return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_);
  }
  // Connections whose TLS handshake failed (the client refused the server).
  int failed_handshakes() const { return failed_handshakes_; }
  // The requests served so far (the server thread adds to them as the test
  // reads them).
  std::vector<LoopbackRequest> requests() const {
    const std::lock_guard<std::mutex> lock(requests_mutex_);
    return requests_;
  }

 private:
  void serve() {
    // A client that refuses our certificate hangs up in the middle of the
    // handshake; OpenSSL's write to that socket must fail, not end the test
    // program with SIGPIPE. Blocked in this thread only, the signal stays
    // pending here and is dropped when the thread ends.
    sigset_t pipe_signal;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
    while (!stopping_) {
      const int client = accept(listener_, nullptr, nullptr);
      if (client < 0) return;
      SSL* ssl = nullptr;
      if (tls_) {
        ssl = SSL_new(tls_);
        SSL_set_fd(ssl, client);
        if (SSL_accept(ssl) != 1) {
          ++failed_handshakes_;
          SSL_free(ssl);
          close(client);
          continue;
        }
      }
      Io io{client, ssl};
      LoopbackRequest request = read_request(io);
      {
        const std::lock_guard<std::mutex> lock(requests_mutex_);
        requests_.push_back(request);
      }
      const LoopbackReply reply = handler_(request);
      if (reply.delay_ms) std::this_thread::sleep_for(std::chrono::milliseconds(reply.delay_ms));
      const std::string length =
          reply.no_length ? std::string() : "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
      const std::string text = "HTTP/1.1 " + std::to_string(reply.status) + " X\r\n" + length +
                               "Connection: close\r\n\r\n" + reply.body;
      std::size_t sent = 0;
      while (sent < text.size()) {
        const long n = io.send(text.data() + sent, text.size() - sent);
        if (n <= 0) break;
        sent += static_cast<std::size_t>(n);
      }
      if (ssl) {
        SSL_shutdown(ssl);
        SSL_free(ssl);
      }
      close(client);
    }
  }

  struct Io {
    int fd;
    SSL* ssl;
    long send(const char* data, std::size_t size) {
      return ssl ? SSL_write(ssl, data, static_cast<int>(size)) : ::send(fd, data, size, MSG_NOSIGNAL);
    }
    long recv(char* data, std::size_t size) {
      return ssl ? SSL_read(ssl, data, static_cast<int>(size)) : ::recv(fd, data, size, 0);
    }
  };

  static LoopbackRequest read_request(Io& io) {
    std::string data;
    char buffer[4096];
    std::size_t header_end = std::string::npos;
    std::size_t length = 0;
    while (true) {
      if (header_end == std::string::npos) {
        header_end = data.find("\r\n\r\n");
        if (header_end != std::string::npos) {
          const std::size_t at = data.find("Content-Length: ");
          if (at != std::string::npos && at < header_end) length = std::stoul(data.substr(at + 16));
        }
      }
      if (header_end != std::string::npos && data.size() >= header_end + 4 + length) break;
      const long n = io.recv(buffer, sizeof buffer);
      if (n <= 0) break;
      data.append(buffer, static_cast<std::size_t>(n));
    }
    LoopbackRequest request;
    const std::size_t space = data.find(' ');
    const std::size_t space2 = data.find(' ', space + 1);
    if (space != std::string::npos && space2 != std::string::npos) {
      request.method = data.substr(0, space);
      request.target = data.substr(space + 1, space2 - space - 1);
    }
    if (header_end != std::string::npos) request.body = data.substr(header_end + 4);
    return request;
  }

  Handler handler_;
  SSL_CTX* tls_ = nullptr;
  std::atomic<int> failed_handshakes_{0};
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
  mutable std::mutex requests_mutex_;
  std::vector<LoopbackRequest> requests_;  // guarded by requests_mutex_
};
