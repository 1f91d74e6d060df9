// The program of the link check: empty. Each module is linked into it whole,
// against the modules below it alone, so a call from a module into one above
// it leaves an undefined reference and fails the build.
int main() { return 0; }
