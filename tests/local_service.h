// Where the local profile service started for the test run listens. CTest starts it and names
// its port file in PELMORA_TEST_SERVICE_PORT_FILE. Without that variable the tests that need the
// service skip; with it, a port file that cannot be read fails them, since the run was told the
// service is there.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace pelmora {

struct LocalService {
  std::string host;     // "127.0.0.1:PORT"; empty when there is none
  std::string problem;  // why not, when PELMORA_TEST_SERVICE_PORT_FILE names no readable port
};

inline LocalService FindLocalService() {
  const char* portFile = std::getenv("PELMORA_TEST_SERVICE_PORT_FILE");
  if (portFile == nullptr || *portFile == '\0') return {};
  std::FILE* file = std::fopen(portFile, "r");
  // Under Wine a Unix path is reached through drive Z: when the working folder is elsewhere.
  if (file == nullptr && portFile[0] == '/') {
    file = std::fopen(("Z:" + std::string(portFile)).c_str(), "r");
  }
  const std::string named = std::string("PELMORA_TEST_SERVICE_PORT_FILE names ") + portFile;
  if (file == nullptr) return {{}, named + ", which cannot be opened"};
  int port = 0;
  const bool read = std::fscanf(file, "%d", &port) == 1;
  std::fclose(file);
  if (!read || port <= 0 || port > 65535) return {{}, named + ", which holds no port"};
  return {"127.0.0.1:" + std::to_string(port), {}};
}

// The service's "127.0.0.1:PORT", or empty when there is none.
inline std::string LocalServiceHost() {
  return FindLocalService().host;
}

// A loopback port where nothing listens: connections are refused at once.
inline constexpr const char* kRefusingHost = "127.0.0.1:1";

}  // namespace pelmora

// Declares `host`, the local service's address, or ends the test: it fails where the service
// was named but cannot be found, and skips where no service was started for the run.
#define REQUIRE_LOCAL_SERVICE(host)                                                 \
  const ::pelmora::LocalService host##Service = ::pelmora::FindLocalService();      \
  if (!host##Service.problem.empty()) GTEST_FAIL() << host##Service.problem;        \
  if (host##Service.host.empty())                                                   \
    GTEST_SKIP() << "the local profile service is not running: run through ctest, " \
                    "which starts it and sets PELMORA_TEST_SERVICE_PORT_FILE";      \
  const std::string host = host##Service.host
