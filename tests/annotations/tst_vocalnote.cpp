int runVocalNoteTests(int, char **) { return 0; }
