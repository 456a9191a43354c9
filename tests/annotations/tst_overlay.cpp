int runOverlayTests(int, char **) { return 0; }
