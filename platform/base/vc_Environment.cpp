// vc_Environment: to be written
