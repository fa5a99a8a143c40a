// Preloaded into a sanitized program by a test that shows a sanitizer
// report failing the test which started the program: at load, before the
// program's own code runs, it makes the fault the sanitizer of the build
// looks for. Built only into sanitized builds and never installed.
#include <pthread.h>

#include <cstddef>

namespace {

#if defined(__SANITIZE_THREAD__)
// Two threads write one int with nothing ordering them: a data race, which
// ThreadSanitizer reports and then lets the program go on.
int raced = 0;

void* write_raced(void*) {
  raced = 1;
  return nullptr;
}

__attribute__((constructor)) void make_fault() {
  pthread_t thread;
  if (pthread_create(&thread, nullptr, write_raced, nullptr) != 0) return;
  raced = 2;
  pthread_join(thread, nullptr);
}
#else
// One byte past a heap block: AddressSanitizer reports it and ends the
// program.
__attribute__((constructor)) void make_fault() {
  char* block = new char[4];
  volatile std::size_t past = 4;
  block[past] = 1;
  delete[] block;
}
#endif

}  // namespace
