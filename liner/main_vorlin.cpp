// The door program vorlin: the units start in their order, then the liner runs.
int main(int argc, char** argv) { return 0; }
