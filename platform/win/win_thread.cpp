// win_thread: to be written
