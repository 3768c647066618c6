// Natively there are no windows: progress windows, the input line and the file choice
// stay unavailable to scripts.
namespace dmsys {
void RegisterPlatformFunctions() {}
void UnregisterPlatformFunctions() {}
}  // namespace dmsys
