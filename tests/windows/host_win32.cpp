// The Windows test host: loads xelatlas.dll with LoadLibraryA, resolves
// every export by its decorated name and every function of the C interface
// by its plain name, and runs the scenario.
// Usage: xelatlas_host.exe <path of xelatlas.dll> [--thread] [--stack4]
//                          <scenario> [arguments]
//   --thread  runs the scenario on a thread other than the one that loaded
//             the DLL.
//   --stack4  (32-bit only) makes every call of an export with the stack
//             pointer at 4 mod 16 at the call, as hosts built by compilers
//             that keep only the i386 convention's 4-byte alignment do; the
//             DLL must not assume more (the C interface's functions are
//             called so too). The host then also checks that the scenario
//             called every one of the 58 exports.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <type_traits>

#include "api_table.h"

namespace {

XelApi g_dll;  // the exports as resolved

#if defined(__i386__)
// Calls fn with the argument words at args (bytes long) copied to a stack
// whose pointer is 4 mod 16 at the call; returns what fn left in eax.
extern "C" std::uint32_t xelCallOnStack4(void* fn, const void* args, unsigned bytes);
asm(R"(
  .text
  .globl _xelCallOnStack4
  .def _xelCallOnStack4; .scl 2; .type 32; .endef
_xelCallOnStack4:
  pushl %ebp
  movl %esp, %ebp
  pushl %esi
  pushl %edi
  movl 16(%ebp), %ecx
  movl 12(%ebp), %esi
  movl %esp, %eax
  subl %ecx, %eax
  subl $16, %eax
  andl $-16, %eax
  addl $4, %eax
  movl %eax, %esp
  movl %esp, %edi
  cld
  rep movsb
  call *8(%ebp)
  leal -8(%ebp), %esp
  popl %edi
  popl %esi
  popl %ebp
  ret
)");

// Every argument of the exports is an integer of at most 32 bits or a
// pointer, passed in one 32-bit stack word (cdecl); a 64-bit integer or a
// double of the C interface takes two, the low word of its bytes first.
template <typename T>
constexpr std::size_t WordsOf() {
  if constexpr (std::is_pointer_v<T>) {
    return 1;
  } else {
    static_assert((std::is_integral_v<T> && (sizeof(T) <= 4 || sizeof(T) == 8)) ||
                  (std::is_floating_point_v<T> && sizeof(T) == 8));
    return sizeof(T) == 8 ? 2 : 1;
  }
}

template <typename T>
void PushWords(std::uint32_t*& out, T value) {
  if constexpr (std::is_pointer_v<T>) {
    *out++ = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(value));
  } else if constexpr (sizeof(T) == 8) {
    std::uint64_t u;
    std::memcpy(&u, &value, sizeof u);
    *out++ = static_cast<std::uint32_t>(u);
    *out++ = static_cast<std::uint32_t>(u >> 32);
  } else {
    *out++ = static_cast<std::uint32_t>(static_cast<std::int32_t>(value));
  }
}

// Stack4<&XelApi::Name>::Call has the export's signature and forwards to it
// through xelCallOnStack4.
template <auto Member, typename Fn = std::remove_cvref_t<decltype(g_dll.*Member)>>
struct Stack4;

template <auto Member, typename R, typename... A>
struct Stack4<Member, R (*)(A...)> {
  static inline bool called = false;
  static R Call(A... args) {
    called = true;
    constexpr std::size_t n = (WordsOf<A>() + ... + 0);
    std::uint32_t words[n + 1] = {};
    std::uint32_t* next = words;
    (PushWords(next, args), ...);
    std::uint32_t eax = xelCallOnStack4(reinterpret_cast<void*>(g_dll.*Member), words, n * 4);
    if constexpr (!std::is_void_v<R>) {
      static_assert(std::is_integral_v<R> && sizeof(R) <= 4);
      return static_cast<R>(eax);
    }
  }
};

// Where a function called through xelCallOnStack4 finds its first argument.
__attribute__((noinline)) int FirstArgumentMod16(int first) {
  return static_cast<int>(reinterpret_cast<std::uintptr_t>(&first) & 15);
}
#endif

struct Run {
  const XelApi* api;
  int argc;
  char** argv;
  int rc;
};

DWORD WINAPI RunOnThread(void* param) {
  Run* run = static_cast<Run*>(param);
  run->rc = RunScenario(*run->api, run->argc, run->argv);
  std::fflush(stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <dll> [--thread] [--stack4] <scenario> [arguments]\n", argv[0]);
    return 2;
  }
  bool thread = false, stack4 = false;
  int first = 2;
  for (; first < argc && std::strncmp(argv[first], "--", 2) == 0; ++first) {
    if (std::strcmp(argv[first], "--thread") == 0) {
      thread = true;
    } else if (std::strcmp(argv[first], "--stack4") == 0) {
      stack4 = true;
    } else {
      std::fprintf(stderr, "unknown option %s\n", argv[first]);
      return 2;
    }
  }
#if !defined(__i386__)
  if (stack4) {
    std::fprintf(stderr, "--stack4 is for the 32-bit host only\n");
    return 2;
  }
#endif

  HMODULE dll = LoadLibraryA(argv[1]);
  if (dll == nullptr) {
    std::fprintf(stderr, "LoadLibraryA(%s) failed: %lu\n", argv[1], GetLastError());
    return 1;
  }
  int missing = 0;
#define XEL_EXPORT(name, decorated)                                          \
  g_dll.name = reinterpret_cast<decltype(g_dll.name)>(                       \
      reinterpret_cast<void*>(GetProcAddress(dll, decorated)));              \
  if (g_dll.name == nullptr) {                                               \
    std::fprintf(stderr, "export %s not found\n", decorated);                \
    ++missing;                                                               \
  }
#include "xel_exports.inc"
#undef XEL_EXPORT
#define XEL_C_EXPORT(name)                                                   \
  g_dll.name = reinterpret_cast<decltype(g_dll.name)>(                       \
      reinterpret_cast<void*>(GetProcAddress(dll, #name)));                  \
  if (g_dll.name == nullptr) {                                               \
    std::fprintf(stderr, "export %s not found\n", #name);                    \
    ++missing;                                                               \
  }
#include "xel_c_exports.inc"
#undef XEL_C_EXPORT
  if (missing != 0) return 1;

  XelApi api = g_dll;
#if defined(__i386__)
  if (stack4) {
    std::uint32_t word = 7;
    int at = static_cast<int>(xelCallOnStack4(reinterpret_cast<void*>(&FirstArgumentMod16), &word, 4));
    if (at != 4) {
      std::fprintf(stderr, "--stack4: the first argument lies at %d mod 16, not 4\n", at);
      return 1;
    }
#define XEL_EXPORT(name, decorated) api.name = &Stack4<&XelApi::name>::Call;
#include "xel_exports.inc"
#undef XEL_EXPORT
#define XEL_C_EXPORT(name) api.name = &Stack4<&XelApi::name>::Call;
#include "xel_c_exports.inc"
#undef XEL_C_EXPORT
  }
#endif

  Run run{&api, argc - first, argv + first, 1};
  if (thread) {
    HANDLE handle = CreateThread(nullptr, 0, RunOnThread, &run, 0, nullptr);
    if (handle == nullptr || WaitForSingleObject(handle, INFINITE) != WAIT_OBJECT_0) {
      std::fprintf(stderr, "the scenario thread failed: %lu\n", GetLastError());
      return 1;
    }
    CloseHandle(handle);
  } else {
    RunOnThread(&run);
  }

#if defined(__i386__)
  if (stack4) {
#define XEL_EXPORT(name, decorated)                                          \
  if (!Stack4<&XelApi::name>::called) {                                      \
    std::fprintf(stderr, "--stack4: the scenario never called %s\n", #name); \
    run.rc = run.rc == 0 ? 1 : run.rc;                                       \
  }
#include "xel_exports.inc"
#undef XEL_EXPORT
  }
#endif
  if (!FreeLibrary(dll)) return 1;
  return run.rc;
}
