// win_time: to be written
