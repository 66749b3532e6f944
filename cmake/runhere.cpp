// Compiled for the target and run on the build machine, to learn whether it runs the target's
// programs itself.
int main() { return 0; }
