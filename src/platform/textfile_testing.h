#pragma once
// Test seam of the text-file writer: makes one step of the next writes fail with an errno value,
// so that failures can be tried whoever runs the tests (root included).
namespace korvel::TextFile::Testing {

enum class Step { CreateTemporary, Write, Sync, Close, Rename, KeepOwner, Reserve, KeepAttributes };

// The step fails with the error every time it is reached until reset() (0 clears that step).
void failAt(Step step, int error);
void reset();

} // namespace korvel::TextFile::Testing
