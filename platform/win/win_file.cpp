// win_file: to be written
