// win_sync: to be written
