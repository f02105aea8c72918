;;; MIRT start-up LISP: borehole-log sheet style 6 (柱状图图面样式 格式六).
(setq mirt-log-style 6)
(princ)
