// GLib, GMime and glibc's iconv modules are not built with ThreadSanitizer:
// it cannot see their own locks and reports their internals as races when
// several threads read and write mails at once. These suppressions, and
// G_SLICE=always-malloc in the tsan test preset (GLib's per-thread memory
// caches hand memory between threads unseen), keep the reports to our code.
#if defined(__SANITIZE_THREAD__)

extern "C" const char* __tsan_default_suppressions() {
  return "called_from_lib:libglib-2.0.so.0\n"
         "called_from_lib:libgobject-2.0.so.0\n"
         "called_from_lib:libgmime-3.0.so.0\n"
         "race:_dl_close_worker\n"
         "race:__gconv_\n";
}
#endif
