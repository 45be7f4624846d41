// Reads the application manifest back out of each built Windows program named on the command line
// and checks what it declares, through the activation-context calls the loader itself uses: a
// manifest Windows cannot parse, or whose Common Controls 6 it cannot find, fails here as it
// would fail the program's start.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

namespace pelmora {
namespace {

std::string Narrow(std::wstring_view wide) {
  std::string narrow;
  for (wchar_t c : wide) narrow += c < 0x80 ? static_cast<char>(c) : '?';
  return narrow;
}

// The activation context Windows builds from a program's manifest resource.
class ActivationContext {
 public:
  explicit ActivationContext(const std::wstring& program) {
    ACTCTXW request{};
    request.cbSize = sizeof(request);
    request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    request.lpSource = program.c_str();
    request.lpResourceName = CREATEPROCESS_MANIFEST_RESOURCE_ID;
    handle_ = CreateActCtxW(&request);
    error_ = handle_ == INVALID_HANDLE_VALUE ? GetLastError() : 0;
  }
  ActivationContext(const ActivationContext&) = delete;
  ActivationContext& operator=(const ActivationContext&) = delete;
  ~ActivationContext() {
    if (ok()) ReleaseActCtx(handle_);
  }
  bool ok() const { return handle_ != INVALID_HANDLE_VALUE; }
  DWORD error() const { return error_; }

  // What QueryActCtxW answers for `what`, as raw bytes; empty when it fails.
  std::vector<char> Query(ULONG what, void* index = nullptr) const {
    SIZE_T needed = 0;
    QueryActCtxW(0, handle_, index, what, nullptr, 0, &needed);
    std::vector<char> buffer(needed);
    if (needed == 0 ||
        !QueryActCtxW(0, handle_, index, what, buffer.data(), buffer.size(), &needed)) {
      buffer.clear();
    }
    return buffer;
  }

  // A setting of the manifest's windowsSettings, by its namespace and name; empty when absent.
  std::wstring Setting(const wchar_t* nameSpace, const wchar_t* name) const {
    wchar_t value[64] = {};
    SIZE_T written = 0;
    if (!QueryActCtxSettingsW(0, handle_, nameSpace, name, value, 64, &written)) return {};
    return value;
  }

  // The identities of the assemblies in the context: the program's own first, then those it
  // depends on ('name,processorArchitecture="…",publicKeyToken="…",type="…",version="…"').
  std::vector<std::wstring> Assemblies() const {
    std::vector<std::wstring> identities;
    const std::vector<char> detail = Query(ActivationContextDetailedInformation);
    if (detail.size() < sizeof(ACTIVATION_CONTEXT_DETAILED_INFORMATION)) return identities;
    const auto* info =
        reinterpret_cast<const ACTIVATION_CONTEXT_DETAILED_INFORMATION*>(detail.data());
    for (DWORD i = 1; i <= info->ulAssemblyCount; ++i) {
      DWORD index = i;
      const std::vector<char> assembly =
          Query(AssemblyDetailedInformationInActivationContext, &index);
      if (assembly.size() < sizeof(ACTIVATION_CONTEXT_ASSEMBLY_DETAILED_INFORMATION)) continue;
      const auto* a = reinterpret_cast<const ACTIVATION_CONTEXT_ASSEMBLY_DETAILED_INFORMATION*>(
          assembly.data());
      if (a->lpAssemblyEncodedAssemblyIdentity != nullptr) {
        identities.emplace_back(a->lpAssemblyEncodedAssemblyIdentity);
      }
    }
    return identities;
  }

 private:
  HANDLE handle_;
  DWORD error_;
};

class ManifestTest : public ::testing::Test {
 public:
  explicit ManifestTest(std::wstring program) : program_(std::move(program)) {}
  void TestBody() override;

 private:
  std::wstring program_;
};

int CountManifests(HMODULE module) {
  int count = 0;
  EnumResourceNamesW(
      module, RT_MANIFEST,
      [](HMODULE, LPCWSTR, LPWSTR, LONG_PTR counter) -> BOOL {
        ++*reinterpret_cast<int*>(counter);
        return TRUE;
      },
      reinterpret_cast<LONG_PTR>(&count));
  return count;
}

void ManifestTest::TestBody() {
  // One manifest, where the loader looks for a program's: resource 1 of type RT_MANIFEST.
  HMODULE module = LoadLibraryExW(program_.c_str(), nullptr,
                                  LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ASSERT_NE(module, nullptr) << "cannot open the program (error " << GetLastError() << ")";
  EXPECT_NE(FindResourceW(module, CREATEPROCESS_MANIFEST_RESOURCE_ID, RT_MANIFEST), nullptr);
  EXPECT_EQ(CountManifests(module), 1);
  FreeLibrary(module);

  const ActivationContext context(program_);
  ASSERT_TRUE(context.ok()) << "Windows rejects the manifest (error " << context.error() << ")";

  // Version 6 of the common controls, the one that exports SetWindowSubclass by name. The
  // manifest asks for 6.0.0.0; the system's policy binds that to the version 6 it has.
  const std::vector<std::wstring> assemblies = context.Assemblies();
  const bool commonControls6 =
      std::any_of(assemblies.begin(), assemblies.end(), [](const std::wstring& identity) {
        return identity.rfind(L"Microsoft.Windows.Common-Controls,", 0) == 0 &&
               identity.find(L"publicKeyToken=\"6595b64144ccf1df\"") != std::wstring::npos &&
               identity.find(L"version=\"6.") != std::wstring::npos;
      });
  EXPECT_TRUE(commonControls6) << "no Microsoft.Windows.Common-Controls 6 among the "
                               << assemblies.size() << " assemblies";

  // asInvoker, without UI access.
  const std::vector<char> runLevel = context.Query(RunlevelInformationInActivationContext);
  ASSERT_GE(runLevel.size(), sizeof(ACTIVATION_CONTEXT_RUN_LEVEL_INFORMATION));
  const auto* level =
      reinterpret_cast<const ACTIVATION_CONTEXT_RUN_LEVEL_INFORMATION*>(runLevel.data());
  EXPECT_EQ(level->RunLevel, ACTCTX_RUN_LEVEL_AS_INVOKER);
  EXPECT_EQ(level->UiAccess, 0u);

  // Every Windows from Vista to 11 named as supported.
  const struct {
    const char* os;
    GUID id;
  } supported[] = {
      {"Vista", {0xe2011457, 0x1546, 0x43c5, {0xa5, 0xfe, 0x00, 0x8d, 0xee, 0xe3, 0xd3, 0xf0}}},
      {"7", {0x35138b9a, 0x5d96, 0x4fbd, {0x8e, 0x2d, 0xa2, 0x44, 0x02, 0x25, 0xf9, 0x3a}}},
      {"8", {0x4a2f28e3, 0x53b9, 0x4441, {0xba, 0x9c, 0xd6, 0x9d, 0x4a, 0x4a, 0x6e, 0x38}}},
      {"8.1", {0x1f676c76, 0x80e1, 0x4239, {0x95, 0xbb, 0x83, 0xd0, 0xf6, 0xd0, 0xda, 0x78}}},
      {"10 and 11", {0x8e0f7a12, 0xbfb3, 0x4fe8, {0xb9, 0xa5, 0x48, 0xfd, 0x50, 0xa1, 0x5a, 0x9a}}},
  };
  // An element of this list has grown with Windows versions (MaxVersionTested came later), so
  // the identifiers are looked for in the answer as bytes.
  const std::vector<char> compatibility =
      context.Query(CompatibilityInformationInActivationContext);
  for (const auto& os : supported) {
    const char* id = reinterpret_cast<const char*>(&os.id);
    const bool named = std::search(compatibility.begin(), compatibility.end(), id,
                                   id + sizeof(GUID)) != compatibility.end();
    EXPECT_TRUE(named) << "Windows " << os.os << " is not named as supported";
  }

  // DPI unaware on purpose, in both the old and the new setting, with GDI scaling for sharp text.
  const struct {
    const wchar_t* nameSpace;
    const wchar_t* name;
    const wchar_t* value;
  } settings[] = {
      {L"http://schemas.microsoft.com/SMI/2005/WindowsSettings", L"dpiAware", L"false"},
      {L"http://schemas.microsoft.com/SMI/2016/WindowsSettings", L"dpiAwareness", L"unaware"},
      {L"http://schemas.microsoft.com/SMI/2017/WindowsSettings", L"gdiScaling", L"true"},
  };
  for (const auto& s : settings) {
    EXPECT_EQ(Narrow(context.Setting(s.nameSpace, s.name)), Narrow(s.value)) << Narrow(s.name);
  }
}

// A program's path as Windows reaches it: a Unix path through drive Z: under Wine.
std::wstring WindowsPath(const char* path) {
  std::wstring wide;
  if (path[0] == '/') wide = L"Z:";
  for (const char* p = path; *p != '\0'; ++p) wide += *p == '/' ? L'\\' : static_cast<wchar_t>(*p);
  return wide;
}

}  // namespace
}  // namespace pelmora

// manifest_tests PROGRAM...: one test for each program.
int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s PROGRAM...\n", argv[0]);
    return 2;
  }
  for (int i = 1; i < argc; ++i) {
    const std::wstring program = pelmora::WindowsPath(argv[i]);
    std::string name = argv[i];
    name = name.substr(name.find_last_of("/\\") + 1);
    testing::RegisterTest(
        "Manifest", name.c_str(), nullptr, nullptr, __FILE__, __LINE__,
        [program]() -> testing::Test* { return new pelmora::ManifestTest(program); });
  }
  return RUN_ALL_TESTS();
}
