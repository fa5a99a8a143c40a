// Owns the precompiled header that every test executable reuses (see
// tests/CMakeLists.txt); it has no code of its own.
