// win_profile: to be written
