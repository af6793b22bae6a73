// win_system: to be written
