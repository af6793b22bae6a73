// tests: to be written
