/* Preloaded into 32-bit Wine when it runs under qemu-i386 (the emulator of
 * qemu-user), which the tests use on machines whose kernel refuses 32-bit
 * programs. It mends two ways in which the emulator differs from the kernel
 * Wine expects:
 *
 *  - mmap with MAP_FIXED_NOREPLACE: the emulator takes the address as a hint
 *    and maps elsewhere when it sees the flag, so Wine's address-space
 *    reservations walk the whole space in 64 KiB steps (a minute or more per
 *    process). Here the flag keeps its kernel meaning: the mapping is made at
 *    the address or not at all, failing with EEXIST when the range is taken.
 *  - signal handlers: the emulator reports every fault with trap number -1
 *    in the signal context, and Wine, which picks the Windows exception from
 *    the trap number, then raises "illegal instruction" for an access
 *    violation. Handlers for the fault signals are wrapped so that they see
 *    the trap number the processor would have given, rebuilt from the signal
 *    and its code.
 *
 * Built for i386 without the C library's headers or start files (no 32-bit
 * development packages are needed): gcc -m32 -O2 -fPIC -nostdlib -shared.
 * The C library's functions it calls are bound when the emulated process
 * loads it. It removes LD_PRELOAD from the process environment once loaded,
 * so that the native 64-bit programs Wine starts do not try to load it. */

typedef unsigned int xq_size_t;

#define XQ_MAP_FIXED_NOREPLACE 0x100000
#define XQ_MAP_FAILED ((void*)-1)
#define XQ_EEXIST 17
#define XQ_RTLD_NEXT ((void*)-1)

#define XQ_SIGILL 4
#define XQ_SIGTRAP 5
#define XQ_SIGBUS 7
#define XQ_SIGFPE 8
#define XQ_SIGSEGV 11
#define XQ_NSIG 65
#define XQ_SA_SIGINFO 4
#define XQ_SIG_IGN ((void*)1)

/* Codes of siginfo_t.si_code. */
#define XQ_SI_KERNEL 0x80
#define XQ_SEGV_MAPERR 1
#define XQ_SEGV_ACCERR 2
#define XQ_BUS_ADRALN 1
#define XQ_FPE_INTDIV 1
#define XQ_FPE_INTOVF 2
#define XQ_TRAP_BRKPT 1
#define XQ_TRAP_TRACE 2

/* Trap numbers of the x86 processor. */
#define XQ_TRAP_DIVIDE 0
#define XQ_TRAP_DEBUG 1
#define XQ_TRAP_BREAKPOINT 3
#define XQ_TRAP_OVERFLOW 4
#define XQ_TRAP_INVALID_OPCODE 6
#define XQ_TRAP_SEGMENT_NOT_PRESENT 11
#define XQ_TRAP_GENERAL_PROTECTION 13
#define XQ_TRAP_PAGE_FAULT 14
#define XQ_TRAP_FPU_ERROR 16
#define XQ_TRAP_ALIGNMENT 17

/* The i386 ucontext_t: uc_flags, uc_link, uc_stack (12 bytes), then
 * mcontext_t, whose gregs[] holds the trap number at index 12. */
#define XQ_UC_GREGS_OFFSET 20
#define XQ_REG_TRAPNO 12

/* The i386 C library's struct sigaction: the handler, a 128-byte mask, the
 * flags and the restorer. */
struct xq_sigaction {
  void* handler;
  unsigned long mask[32];
  int flags;
  void (*restorer)(void);
};

struct xq_siginfo {
  int signo;
  int errno_value;
  int code;
};

typedef void* (*xq_mmap_fn)(void*, xq_size_t, int, int, int, long);
typedef void* (*xq_mmap64_fn)(void*, xq_size_t, int, int, int, long long);
typedef int (*xq_sigaction_fn)(int, const struct xq_sigaction*, struct xq_sigaction*);
typedef void (*xq_handler_fn)(int, void*, void*);

extern void* dlsym(void*, const char*);
extern int* __errno_location(void);
extern int munmap(void*, xq_size_t);
extern int unsetenv(const char*);

/* Keeps MAP_FIXED_NOREPLACE's kernel meaning over the emulator's mmap: without
 * the flag the address is a hint, which the emulator follows whenever the
 * range is free; a mapping made elsewhere is undone. */
static void* Placed(void* mapped, void* addr, xq_size_t length) {
  if (mapped != XQ_MAP_FAILED && mapped != addr) {
    munmap(mapped, length);
    *__errno_location() = XQ_EEXIST;
    return XQ_MAP_FAILED;
  }
  return mapped;
}

void* mmap64(void* addr, xq_size_t length, int prot, int flags, int fd, long long offset) {
  static xq_mmap64_fn real;
  if (!real) real = (xq_mmap64_fn)dlsym(XQ_RTLD_NEXT, "mmap64");
  if (!(flags & XQ_MAP_FIXED_NOREPLACE)) return real(addr, length, prot, flags, fd, offset);
  return Placed(real(addr, length, prot, flags & ~XQ_MAP_FIXED_NOREPLACE, fd, offset), addr, length);
}

void* mmap(void* addr, xq_size_t length, int prot, int flags, int fd, long offset) {
  static xq_mmap_fn real;
  if (!real) real = (xq_mmap_fn)dlsym(XQ_RTLD_NEXT, "mmap");
  if (!(flags & XQ_MAP_FIXED_NOREPLACE)) return real(addr, length, prot, flags, fd, offset);
  return Placed(real(addr, length, prot, flags & ~XQ_MAP_FIXED_NOREPLACE, fd, offset), addr, length);
}

static int TrapNumber(int signal, int code) {
  switch (signal) {
    case XQ_SIGSEGV:
      return code == XQ_SEGV_MAPERR || code == XQ_SEGV_ACCERR ? XQ_TRAP_PAGE_FAULT : XQ_TRAP_GENERAL_PROTECTION;
    case XQ_SIGBUS:
      return code == XQ_BUS_ADRALN ? XQ_TRAP_ALIGNMENT : XQ_TRAP_SEGMENT_NOT_PRESENT;
    case XQ_SIGILL:
      return XQ_TRAP_INVALID_OPCODE;
    case XQ_SIGFPE:
      if (code == XQ_FPE_INTDIV) return XQ_TRAP_DIVIDE;
      if (code == XQ_FPE_INTOVF) return XQ_TRAP_OVERFLOW;
      return XQ_TRAP_FPU_ERROR;
    case XQ_SIGTRAP:
      return code == XQ_TRAP_BRKPT || code == XQ_TRAP_TRACE ? XQ_TRAP_DEBUG : XQ_TRAP_BREAKPOINT;
    default:
      return -1;
  }
}

static int IsFaultSignal(int signal) {
  return signal == XQ_SIGSEGV || signal == XQ_SIGBUS || signal == XQ_SIGILL || signal == XQ_SIGFPE ||
         signal == XQ_SIGTRAP;
}

/* The handlers the program installed, called by Trampoline. */
static xq_handler_fn volatile handlers[XQ_NSIG];

static void Trampoline(int signal, void* info, void* context) {
  if (context != 0 && info != 0) {
    int* trapno = (int*)((char*)context + XQ_UC_GREGS_OFFSET) + XQ_REG_TRAPNO;
    if (*trapno == -1) *trapno = TrapNumber(signal, ((struct xq_siginfo*)info)->code);
  }
  handlers[signal](signal, info, context);
}

int sigaction(int signal, const struct xq_sigaction* action, struct xq_sigaction* old) {
  static xq_sigaction_fn real;
  if (!real) real = (xq_sigaction_fn)dlsym(XQ_RTLD_NEXT, "sigaction");
  if (signal <= 0 || signal >= XQ_NSIG || !IsFaultSignal(signal)) return real(signal, action, old);

  xq_handler_fn previous = handlers[signal];
  int rc;
  if (action != 0 && (action->flags & XQ_SA_SIGINFO) && action->handler != 0 && action->handler != XQ_SIG_IGN) {
    struct xq_sigaction wrapped = *action;
    handlers[signal] = (xq_handler_fn)action->handler;
    wrapped.handler = (void*)Trampoline;
    rc = real(signal, &wrapped, old);
    if (rc != 0) handlers[signal] = previous;
  } else {
    rc = real(signal, action, old);
  }
  if (rc == 0 && old != 0 && old->handler == (void*)Trampoline) old->handler = (void*)previous;
  return rc;
}

__attribute__((constructor)) static void ForgetPreload(void) { unsetenv("LD_PRELOAD"); }
