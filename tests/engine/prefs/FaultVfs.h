#pragma once
// A SQLite VFS over the system's one that makes chosen I/O calls fail, the way SQLite
// tests itself: the Nth open, write, truncate, sync, lock or shared-memory map returns
// SQLITE_FULL, SQLITE_IOERR or SQLITE_READONLY (with the matching errno; a failed
// shared-memory map is SQLITE_IOERR_SHMMAP whatever the cause, as in the real VFS). While a
// FaultVfs::Scope lives it is the default VFS, so code under test needs no change.
// Syncs are counted but not passed on: the tests never lose power, and it keeps a walk
// over hundreds of fault points quick.
#include <sqlite3.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace testutil {

class FaultVfs {
public:
    enum Call : unsigned { Open = 1, Write = 2, Truncate = 4, Sync = 8, Lock = 16, ShmMap = 32 };
    static constexpr unsigned AnyCall = Open | Write | Truncate | Sync | Lock | ShmMap;
    // What a full disk or a read-only medium refuses: everything that would change a file.
    static constexpr unsigned Changes = Write | Truncate | Sync | ShmMap;

    // Makes the fault VFS the default for its lifetime; counters start at zero.
    class Scope {
    public:
        Scope() {
            State() = {};
            Vfs& v = Instance();
            if (sqlite3_vfs_register(&v.vfs, 1) != SQLITE_OK) throw std::runtime_error("fault VFS not registered");
        }
        ~Scope() {
            sqlite3_vfs_unregister(&Instance().vfs);
            sqlite3_vfs_register(Instance().real, 1);
            State() = {};
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };

    // The `n`th counted call from now (1 = the next one) fails with `code`; with `sticky`,
    // so does every later call of the kinds in `stickyCalls` until Clear(). n = 0: none.
    static void FailAt(int64_t n, int code, bool sticky, unsigned stickyCalls = Changes) {
        Plan& p = State();
        p.failAt = n > 0 ? p.calls + n : 0;
        p.code = code;
        p.sticky = sticky;
        p.stickyCalls = stickyCalls;
        p.failing = false;
    }
    // Every call of the kinds in `calls` fails with `code` until Clear().
    static void FailAlways(unsigned calls, int code) {
        Plan& p = State();
        p.failAt = 0;
        p.failing = true;
        p.stickyCalls = calls;
        p.code = code;
    }
    // The machine is healthy again.
    static void Clear() {
        Plan& p = State();
        p.failAt = 0;
        p.failing = false;
    }
    // Counted calls (open, write, truncate, sync, lock, shared-memory map) so far.
    static int64_t Calls() { return State().calls; }
    // Calls that were made to fail.
    static int64_t Failures() { return State().failures; }

private:
    struct Plan {
        int64_t calls = 0;
        int64_t failAt = 0;
        int64_t failures = 0;
        int code = SQLITE_IOERR;
        bool sticky = false;
        bool failing = false;
        unsigned stickyCalls = Changes;
    };
    static Plan& State() {
        static Plan plan;
        return plan;
    }

    // Counts the call; returns the code it must fail with, or SQLITE_OK.
    static int Fault(Call call) {
        Plan& p = State();
        ++p.calls;
        bool fail = p.failing && (p.stickyCalls & call);
        if (p.failAt != 0 && p.calls == p.failAt) {
            fail = true;
            if (p.sticky) p.failing = true;
            p.failAt = 0;
        }
        if (!fail) return SQLITE_OK;
        ++p.failures;
        errno = (p.code & 0xff) == SQLITE_FULL ? ENOSPC : (p.code & 0xff) == SQLITE_READONLY ? EROFS : EIO;
        return p.code;
    }

    struct File {
        sqlite3_file base;
        sqlite3_file* real;
    };
    static sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }
    static const sqlite3_io_methods* Io(sqlite3_file* f) { return Real(f)->pMethods; }

    struct Vfs {
        sqlite3_vfs vfs{};
        sqlite3_vfs* real = nullptr;
        sqlite3_io_methods methods{};
    };

    static Vfs& Instance() {
        static Vfs v = [] {
            Vfs out;
            out.real = sqlite3_vfs_find(nullptr);
            if (!out.real) throw std::runtime_error("no default VFS");
            out.vfs = *out.real;
            out.vfs.zName = "arvella-fault";
            out.vfs.pNext = nullptr;
            out.vfs.szOsFile = static_cast<int>(sizeof(File)) + out.real->szOsFile;
            out.vfs.xOpen = &OpenFile;
            out.vfs.xDelete = [](sqlite3_vfs*, const char* name, int dirSync) {
                return Instance().real->xDelete(Instance().real, name, dirSync);
            };
            out.vfs.xAccess = [](sqlite3_vfs*, const char* name, int flags, int* result) {
                return Instance().real->xAccess(Instance().real, name, flags, result);
            };
            out.vfs.xFullPathname = [](sqlite3_vfs*, const char* name, int n, char* out) {
                return Instance().real->xFullPathname(Instance().real, name, n, out);
            };
            out.vfs.xDlOpen = [](sqlite3_vfs*, const char* name) { return Instance().real->xDlOpen(Instance().real, name); };
            out.vfs.xDlError = [](sqlite3_vfs*, int n, char* msg) { Instance().real->xDlError(Instance().real, n, msg); };
            out.vfs.xDlSym = [](sqlite3_vfs*, void* h, const char* sym) { return Instance().real->xDlSym(Instance().real, h, sym); };
            out.vfs.xDlClose = [](sqlite3_vfs*, void* h) { Instance().real->xDlClose(Instance().real, h); };
            out.vfs.xRandomness = [](sqlite3_vfs*, int n, char* out) {
                return Instance().real->xRandomness(Instance().real, n, out);
            };
            out.vfs.xSleep = [](sqlite3_vfs*, int us) { return Instance().real->xSleep(Instance().real, us); };
            out.vfs.xCurrentTime = [](sqlite3_vfs*, double* t) { return Instance().real->xCurrentTime(Instance().real, t); };
            out.vfs.xGetLastError = [](sqlite3_vfs*, int, char*) { return errno; };
            out.vfs.xCurrentTimeInt64 = [](sqlite3_vfs*, sqlite3_int64* t) {
                return Instance().real->xCurrentTimeInt64(Instance().real, t);
            };
            out.vfs.xSetSystemCall = nullptr;
            out.vfs.xGetSystemCall = nullptr;
            out.vfs.xNextSystemCall = nullptr;
            if (out.vfs.iVersion > 2) out.vfs.iVersion = 2;
            return out;
        }();
        return v;
    }

    static int OpenFile(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
        File* f = reinterpret_cast<File*>(file);
        f->base.pMethods = nullptr;
        f->real = reinterpret_cast<sqlite3_file*>(f + 1);
        if (const int rc = Fault(Open)) return rc;
        const int rc = Instance().real->xOpen(Instance().real, name, f->real, flags, outFlags);
        if (rc != SQLITE_OK) return rc;
        Methods(f->real->pMethods);
        f->base.pMethods = &Instance().methods;
        return SQLITE_OK;
    }

    // The wrapping method table; each call goes on to the real file's own methods.
    static void Methods(const sqlite3_io_methods* real) {
        sqlite3_io_methods& m = Instance().methods;
        if (m.iVersion) return;
        if (real->iVersion < 2) throw std::runtime_error("the default VFS has no shared memory");
        m.iVersion = 2; // no memory-mapped reads: every page goes through xRead
        m.xClose = [](sqlite3_file* f) { return Io(f)->xClose(Real(f)); };
        m.xRead = [](sqlite3_file* f, void* buf, int n, sqlite3_int64 at) { return Io(f)->xRead(Real(f), buf, n, at); };
        m.xWrite = [](sqlite3_file* f, const void* buf, int n, sqlite3_int64 at) {
            if (const int rc = Fault(Write)) return rc;
            return Io(f)->xWrite(Real(f), buf, n, at);
        };
        m.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
            if (const int rc = Fault(Truncate)) return rc;
            return Io(f)->xTruncate(Real(f), size);
        };
        m.xSync = [](sqlite3_file*, int) { return Fault(Sync); };
        m.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) { return Io(f)->xFileSize(Real(f), size); };
        m.xLock = [](sqlite3_file* f, int level) {
            if (const int rc = Fault(Lock)) return rc;
            return Io(f)->xLock(Real(f), level);
        };
        m.xUnlock = [](sqlite3_file* f, int level) { return Io(f)->xUnlock(Real(f), level); };
        m.xCheckReservedLock = [](sqlite3_file* f, int* out) { return Io(f)->xCheckReservedLock(Real(f), out); };
        m.xFileControl = [](sqlite3_file* f, int op, void* arg) { return Io(f)->xFileControl(Real(f), op, arg); };
        m.xSectorSize = [](sqlite3_file* f) { return Io(f)->xSectorSize(Real(f)); };
        m.xDeviceCharacteristics = [](sqlite3_file* f) { return Io(f)->xDeviceCharacteristics(Real(f)); };
        m.xShmMap = [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
            // SQLITE_READONLY from here would promise a read-only mapping; like the real
            // VFS, a failed map is an I/O error, and errno tells why.
            if (Fault(ShmMap)) return SQLITE_IOERR_SHMMAP;
            return Io(f)->xShmMap(Real(f), page, size, extend, out);
        };
        m.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) { return Io(f)->xShmLock(Real(f), offset, n, flags); };
        m.xShmBarrier = [](sqlite3_file* f) { Io(f)->xShmBarrier(Real(f)); };
        m.xShmUnmap = [](sqlite3_file* f, int del) { return Io(f)->xShmUnmap(Real(f), del); };
    }
};

} // namespace testutil
