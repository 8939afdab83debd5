// kestrin: the setup utility. Not yet written.

int main() { return 0; }
