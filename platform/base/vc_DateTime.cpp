// vc_DateTime: to be written
