// serve: the atlas as a local HTTP service (docs/serve.md).
//
// One data set, one lock around the library in each process
// (serve_service.h), a pool of --threads threads answering connections.
// With --workers N above 1, N worker processes forked after the data set is
// loaded and the port bound answer on the one listening socket, each with its
// own library state (the library keeps one state per process), so requests
// of different workers never wait for each other's lock; the first process
// then only supervises them. SIGTERM and SIGINT end it after the requests
// under way are answered; SIGHUP loads the data set and the personal atlas
// again (in every worker). It binds to 127.0.0.1 unless --bind says
// otherwise, sends a CORS header only for the origin --cors names, serves
// its embedded page and nothing else from any file, and never writes the
// personal atlas.
#include <httplib.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <chrono>
#include <iostream>
#include <thread>
#include <vector>

#include "cli/commands.h"
#include "cli/serve_api.h"
#include "cli/serve_assets.h"
#include "cli/serve_geonames.h"
#include "cli/serve_http.h"
#include "cli/serve_service.h"

namespace xelcli {

using namespace serve;

namespace {

Settings ReadSettings(const Options& o) {
  Settings s;
  if (o.Has("--bind")) s.bind = o.values.at("--bind");
  if (o.Has("--port")) s.port = static_cast<int>(ParseInteger(o.values.at("--port"), "--port", 0, 65535));
  if (o.Has("--cors")) s.cors = o.values.at("--cors");
  if (o.Has("--threads")) s.threads = static_cast<int>(ParseInteger(o.values.at("--threads"), "--threads", 1, 1024));
  if (o.Has("--workers")) s.workers = static_cast<int>(ParseInteger(o.values.at("--workers"), "--workers", 1, 256));
  return s;
}

void Error(httplib::Response& res, int status, const std::string& message) {
  ReplyJson(res, status, Json{{"error", Json{{"message", message}}}});
}

void AddPage(httplib::Server& server) {
  // The embedded assets by name; any other path is 404, and no path is
  // ever looked up in the file system.
  auto serveAsset = [](const std::string& name, httplib::Response& res) {
    const Asset* a = FindAsset(name);
    if (a == nullptr) return Error(res, 404, "no such asset");
    res.set_content(reinterpret_cast<const char*>(a->data), a->size, a->type);
    res.set_header("Cache-Control", "no-cache");
  };
  server.Get("/", [serveAsset](const httplib::Request&, httplib::Response& res) { serveAsset("index.html", res); });
  server.Get("/openapi.json",
             [serveAsset](const httplib::Request&, httplib::Response& res) { serveAsset("openapi.json", res); });
  server.Get(R"(/assets/([A-Za-z0-9_.-]+))", [serveAsset](const httplib::Request& req, httplib::Response& res) {
    serveAsset(req.matches[1], res);
  });
}

// Answers on the bound socket until SIGTERM or SIGINT; SIGHUP reloads. The
// signals are blocked in the calling thread (and so in the pool's threads)
// and taken here by a thread of their own.
void AnswerUntilStopped(httplib::Server& server, Service& service, const sigset_t& signals) {
  std::atomic<bool> stopping{false};
  std::thread waiter([&] {
    for (;;) {
      int sig = 0;
      if (sigwait(&signals, &sig) != 0) continue;
      if (sig == SIGHUP) {
        auto lock = service.Lock();
        try {
          service.Load();
          std::cerr << "xelatlas: data set loaded again (" << service.places().size() << " places)" << std::endl;
        } catch (const std::exception& e) {
          std::cerr << "xelatlas: reloading failed: " << e.what() << std::endl;
        }
        continue;
      }
      if (sig == SIGCHLD) continue;
      stopping = true;
      server.stop();
      return;
    }
  });
  server.listen_after_bind();
  // listen_after_bind returns once stop() was called, or when listening
  // failed: then the signal thread still waits, and is told to end.
  if (!stopping) pthread_kill(waiter.native_handle(), SIGTERM);
  waiter.join();
}

// Forks one worker; in the worker it answers until stopped and never
// returns. The worker ends with its supervisor (PR_SET_PDEATHSIG), so a
// killed supervisor leaves no process holding the port.
pid_t ForkWorker(httplib::Server& server, Service& service, const sigset_t& signals, pid_t supervisor) {
  const pid_t pid = fork();
  if (pid != 0) return pid;  // the supervisor, or -1
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (getppid() != supervisor) _exit(0);
  AnswerUntilStopped(server, service, signals);
  std::cout.flush();
  _exit(0);
}

// The first process of --workers N: forks the workers, passes SIGHUP on to
// each, and on SIGTERM or SIGINT passes it on and waits for all of them. A
// worker that ends otherwise is started again, at most once a second, so a
// worker that cannot run does not make the supervisor fork without pause.
void SuperviseWorkers(httplib::Server& server, Service& service, const sigset_t& signals, int count) {
  const pid_t self = getpid();
  std::vector<pid_t> workers;
  for (int i = 0; i < count; ++i) {
    const pid_t pid = ForkWorker(server, service, signals, self);
    if (pid < 0) {
      std::cerr << "xelatlas: cannot start a worker process: " << std::strerror(errno) << std::endl;
      break;
    }
    workers.push_back(pid);
  }
  auto lastStart = std::chrono::steady_clock::now();
  bool stopping = workers.empty();
  while (!workers.empty()) {
    int sig = 0;
    if (!stopping) {
      if (sigwait(&signals, &sig) != 0) continue;
    } else {
      sig = SIGCHLD;
    }
    if (sig == SIGHUP) {
      for (pid_t w : workers) kill(w, SIGHUP);
      continue;
    }
    if (sig == SIGTERM || sig == SIGINT) {
      stopping = true;
      for (pid_t w : workers) kill(w, sig);
    }
    // Reap the workers that ended (all of them, blocking, once stopping).
    for (;;) {
      int status = 0;
      const pid_t done = waitpid(-1, &status, stopping ? 0 : WNOHANG);
      if (done <= 0) break;
      std::erase(workers, done);
      if (stopping) continue;
      std::cerr << "xelatlas: worker " << done << " ended ("
                << (WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status))
                                        : "status " + std::to_string(WEXITSTATUS(status)))
                << "); starting another" << std::endl;
      const auto now = std::chrono::steady_clock::now();
      if (now - lastStart < std::chrono::seconds(1)) std::this_thread::sleep_until(lastStart + std::chrono::seconds(1));
      lastStart = std::chrono::steady_clock::now();
      const pid_t pid = ForkWorker(server, service, signals, self);
      if (pid > 0) workers.push_back(pid);
    }
  }
}

}  // namespace

int RunServe(const Options& o) {
  if (o.args.size() != 1) throw UsageError("usage: xelatlas serve [--bind ADDR] [--port N] [--cors ORIGIN] [--threads N] [--workers N]");
  const Settings settings = ReadSettings(o);
  Service service(o, settings);
  {
    auto lock = service.Lock();
    service.Load();
  }

  // The signals are taken by one thread of their own (sigwait), blocked in
  // every other, so that a handler never runs in the middle of a request.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGHUP);
  sigaddset(&signals, SIGCHLD);  // a worker ended (--workers)
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  httplib::Server server;
  const std::size_t threads = static_cast<std::size_t>(settings.threads);
  server.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
  server.set_read_timeout(settings.timeoutSeconds, 0);
  server.set_write_timeout(settings.timeoutSeconds, 0);
  server.set_keep_alive_timeout(settings.timeoutSeconds);
  server.set_keep_alive_max_count(1000);
  server.set_payload_max_length(settings.maxBody);
  // Answers go out at once, not held back for more bytes (Nagle).
  server.set_tcp_nodelay(true);
  server.set_pre_routing_handler([&settings](const httplib::Request& req, httplib::Response& res) {
    if (req.target.size() > settings.maxUrl) {
      Error(res, 414, "the request target is longer than " + std::to_string(settings.maxUrl) + " bytes");
      return httplib::Server::HandlerResponse::Handled;
    }
    if (req.method == "OPTIONS") {
      // A preflight: answered (with the CORS headers below) only for --cors.
      res.status = settings.cors.empty() ? 405 : 204;
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });
  server.set_post_routing_handler([&settings](const httplib::Request&, httplib::Response& res) {
    res.set_header("X-Content-Type-Options", "nosniff");
    if (!settings.cors.empty()) {
      res.set_header("Access-Control-Allow-Origin", settings.cors);
      res.set_header("Access-Control-Allow-Methods", "GET, POST, OPTIONS");
      res.set_header("Access-Control-Allow-Headers", "Content-Type");
      res.set_header("Vary", "Origin");
    }
  });
  server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    // Errors the server itself answers (no such path, body too long, bad
    // request line) get a JSON body too; the handlers' own bodies stay.
    if (!res.body.empty()) return;
    const char* what = res.status == 404   ? "no such path"
                       : res.status == 413 ? "the body is too long"
                       : res.status == 414 ? "the request target is too long"
                       : res.status == 405 ? "method not allowed"
                                           : "bad request";
    Error(res, res.status, what);
  });
  server.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
    Error(res, 500, "internal error");
  });

  AddGeoNamesEndpoints(server, service);
  AddAtlasEndpoints(server, service);
  AddPage(server);

  int port = settings.port;
  if (port == 0) {
    port = server.bind_to_any_port(settings.bind);
    if (port < 0) throw UsageError("cannot listen on " + settings.bind);
  } else if (!server.bind_to_port(settings.bind, port)) {
    throw UsageError("cannot listen on " + settings.bind + " port " + std::to_string(port));
  }

  std::cerr << "xelatlas: serving " << service.places().size() << " places of " << service.dataDirectory()
            << " on http://" << settings.bind << ":" << port << "/";
  if (settings.workers > 1) std::cerr << " with " << settings.workers << " worker processes";
  std::cerr << std::endl;
  if (settings.workers <= 1) {
    AnswerUntilStopped(server, service, signals);
  } else {
    SuperviseWorkers(server, service, signals, settings.workers);
  }
  std::cerr << "xelatlas: stopped" << std::endl;
  return 0;
}

}  // namespace xelcli
