// win_path: to be written
