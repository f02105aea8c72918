;;; MIRT start-up LISP: borehole-log sheet style 2 (柱状图图面样式 格式二).
(setq mirt-log-style 2)
(princ)
