// win_process: to be written
